/*
 * Gives buttons the keyboard behaviour and the focus ring that their screens ask for. offerButtons
 * keeps one event filter as a direct child of the root and installs it on the buttons below, so it
 * sees their key presses before they do and turns Return into a click. The ring is separate: a
 * widget calls paintRing from its own painting, and nothing is drawn unless it has the focus.
 */
#include "widgets/KeyboardFocus.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPainter>

namespace corvel::KeyboardFocus {

namespace {

/// Presses a focused button for Return and Enter without modifiers; a plain Qt button knows only
/// Space, and a sheet would otherwise run its default action.
class ReturnPresses : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto& key = static_cast<const QKeyEvent&>(*event);
        const bool returnKey = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
        // Enter on the keypad arrives with KeypadModifier set, so that flag is masked out;
        // Shift+Return still counts as modified and is passed on.
        const bool plain = (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!returnKey || !plain || button == nullptr || !button->isEnabled()) {
            return false;
        }
        button->click();
        return true;
    }
};

} // namespace

void offerButtons(QWidget& root)
{
    // A later call finds the first filter by this name and reuses it. Installing the same filter
    // twice on a button is harmless, as Qt then only moves it to the front.
    const QString name = QStringLiteral("keyboardFocus.returnPresses");
    QObject* presses = root.findChild<QObject*>(name, Qt::FindDirectChildrenOnly);
    if (presses == nullptr) {
        presses = new ReturnPresses(&root);
        presses->setObjectName(name);
    }
    for (QAbstractButton* button : root.findChildren<QAbstractButton*>()) {
        button->setFocusPolicy(Qt::StrongFocus);
        button->installEventFilter(presses);
    }
}

QColor ringColour(const QWidget& widget)
{
    return widget.palette().color(QPalette::Highlight);
}

void paintRing(QPainter& painter, const QWidget& widget, const QRectF& bounds, const QColor& colour)
{
    if (!widget.hasFocus()) {
        return;
    }
    painter.save();
    // A caller may have lowered the opacity for a pressed or disabled look; the ring is drawn at
    // full strength and restore() brings the caller's state back.
    painter.setOpacity(1);
    painter.setPen(QPen(colour, ringWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the path, so the path moves in by half its width: bounds of 100 by 44
    // give a path of 98 by 42.
    painter.drawRect(bounds.adjusted(ringWidth / 2, ringWidth / 2, -ringWidth / 2, -ringWidth / 2));
    painter.restore();
}

void paintRing(QPainter& painter, const QWidget& widget, const QRectF& bounds)
{
    paintRing(painter, widget, bounds, ringColour(widget));
}

} // namespace corvel::KeyboardFocus
