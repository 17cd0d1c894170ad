/*
 * Draws a flat outlined button and describes it to assistive technology. The setters for title,
 * ink and accessible value return early when nothing changes; otherwise they store the value and
 * ask for the layout, repaint or accessibility event that the change calls for. The size hint and
 * the painting both use titleFont, so the width asked for matches the title as drawn. The
 * accessible interface comes from a factory registered during static initialisation and reads the
 * value back from the button.
 */
#include "widgets/OutlinedButton.h"

#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"

namespace corvel {

namespace {

QFont titleFont()
{
    return Fonts::capitals(Fonts::interfaceFont(12, QFont::DemiBold), 1.2);
}

/// A push button to assistive technology, named by its title, with the value the button carries.
class OutlinedButtonAccessible : public QAccessibleWidget {
public:
    explicit OutlinedButtonAccessible(OutlinedButton* button) : QAccessibleWidget(button, QAccessible::Button) { }

    // Only the value is answered here; other kinds, the name among them, are left to
    // QAccessibleWidget.
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value) {
            return button().accessibleValue();
        }
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override { return {pressAction()}; }
    // A press from assistive technology goes through click(), so it emits the same signal as the
    // mouse and runs the constructor's action.
    void doAction(const QString& action) override
    {
        if (action == pressAction() && button().isEnabled()) {
            button().click();
        }
    }

private:
    OutlinedButton& button() const { return *static_cast<OutlinedButton*>(widget()); }
};

// Null for any other object lets Qt go on to its other factories.
QAccessibleInterface* outlinedButtonAccessible(const QString&, QObject* object)
{
    if (auto* button = qobject_cast<OutlinedButton*>(object)) {
        return new OutlinedButtonAccessible(button);
    }
    return nullptr;
}

// Installed as the library loads, before any button exists: Qt keeps the first interface it makes
// for a widget, and a button's own constructor already asks for one when it names itself.
const bool outlinedButtonAccessibleInstalled = [] {
    QAccessible::installFactory(outlinedButtonAccessible);
    return true;
}();

} // namespace

OutlinedButton::OutlinedButton(
    const QString& identifier, const QString& title, int padding, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent)
    , m_padding(padding)
    , m_ink(Palette::text)
{
    setObjectName(identifier);
    setFocusPolicy(Qt::NoFocus);
    setFont(titleFont());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setTitle(title);
    // Calling an empty std::function throws, so a button without an action gets no connection.
    if (action) {
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    }
}

void OutlinedButton::setTitle(const QString& title)
{
    if (title == text()) {
        return;
    }
    setText(title);
    setAccessibleName(title);
    updateGeometry();
    update();
}

void OutlinedButton::setInk(const QColor& ink)
{
    if (ink == m_ink) {
        return;
    }
    m_ink = ink;
    update();
}

void OutlinedButton::setAccessibleValue(const QString& value)
{
    if (value == m_accessibleValue) {
        return;
    }
    m_accessibleValue = value;
    // Sent after the value is stored, so a reader that asks back on this event gets the new one.
    QAccessibleValueChangeEvent change(this, value);
    QAccessible::updateAccessibility(&change);
}

QRectF OutlinedButton::outline() const
{
    // At the minimum height of 44 the outline starts at (44 - 30) / 2 = 7. Dividing by 2.0 keeps
    // the half pixel of an odd height: 45 gives 7.5.
    return QRectF(0, (height() - outlineHeight) / 2.0, width(), outlineHeight);
}

QSize OutlinedButton::sizeHint() const
{
    const double title = QFontMetricsF(titleFont()).horizontalAdvance(text());
    // The advance is rounded up so that the title is not cut by a fraction: 61.2 with a padding of
    // 14 gives 62 + 28 = 90.
    return {static_cast<int>(std::ceil(title)) + 2 * m_padding, minimumHeight};
}

QSize OutlinedButton::minimumSizeHint() const
{
    return sizeHint();
}

void OutlinedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = outline();
    painter.setPen(QPen(m_ink, borderWidth));
    painter.setBrush(Qt::NoBrush);
    // Moved in by half the stroke, 0.75, so that the whole border lies inside the box and is not
    // clipped at the button's sides.
    painter.drawRect(box.adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2));
    painter.setFont(titleFont());
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text());
}

} // namespace corvel
