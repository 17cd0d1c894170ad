/*
 * Draws one button of a row, decides when it takes clicks and describes it to assistive
 * technology. present stores the state handed down by the row; painting, hit testing and the
 * accessible value all read that state. SavedRowButtonAccessible wraps a button for Qt's
 * accessibility layer and is made by the factory installed below. Its press action calls click
 * directly, which does not go through hitButton, so REMOVE can be pressed this way while the row
 * is not hovered.
 */
#include "saved/SavedRowButton.h"

#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "saved/SavedRow.h"

namespace corvel {

namespace {

constexpr int inset = 12;
constexpr int markWidth = 14;
constexpr int markSpacing = 8;
constexpr int minimumGap = 8;

const QString removeText = QStringLiteral("REMOVE");

QFont removeFont()
{
    QFont font = Fonts::interfaceFont(10, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    return font;
}

/// A push button named by its view, the open button of the view on screen selected and read as
/// "current view".
class SavedRowButtonAccessible : public QAccessibleWidget {
public:
    explicit SavedRowButtonAccessible(SavedRowButton* button) : QAccessibleWidget(button, QAccessible::Button) { }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value) {
            return button().accessibleValue();
        }
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // REMOVE is told about the current view too, so the part is checked: only the open button
        // is reported as selectable.
        if (button().part() == SavedRowButton::Part::open) {
            state.selectable = true;
            state.selected = button().isCurrent();
        }
        return state;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override
    {
        if (action == pressAction()) {
            button().click();
        }
    }

private:
    // The cast holds because the constructor accepts nothing but a SavedRowButton.
    SavedRowButton& button() const { return *static_cast<SavedRowButton*>(widget()); }
};

QAccessibleInterface* savedRowButtonAccessible(const QString&, QObject* object)
{
    if (auto* button = qobject_cast<SavedRowButton*>(object)) {
        return new SavedRowButtonAccessible(button);
    }
    // Null tells Qt that this factory does not handle the object, so it looks further.
    return nullptr;
}

// Installed as the library loads, before any button exists: Qt keeps the first interface it makes
// for a widget.
const bool savedRowButtonAccessibleInstalled = [] {
    QAccessible::installFactory(savedRowButtonAccessible);
    return true;
}();

} // namespace

SavedRowButton::SavedRowButton(Part part, QWidget* parent) : QAbstractButton(parent), m_part(part)
{
    // A click must not take the focus from the list, which handles the arrow keys and Return.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(part == Part::open ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SavedRowButton::present(const QString& name, bool current, bool rowHovered)
{
    if (name == m_name && current == m_current && rowHovered == m_rowHovered) {
        return;
    }
    // Compared before m_current is overwritten, but announced only afterwards, because
    // accessibleValue reads the new state.
    const bool valueChanged = current != m_current;
    m_name = name;
    m_current = current;
    m_rowHovered = rowHovered;
    setAccessibleName(m_part == Part::open ? name : QStringLiteral("Remove ") + name);
    if (valueChanged && m_part == Part::open) {
        QAccessibleValueChangeEvent change(this, accessibleValue());
        QAccessible::updateAccessibility(&change);
    }
    update();
}

QString SavedRowButton::accessibleValue() const
{
    return m_part == Part::open && m_current ? QStringLiteral("current view") : QString();
}

QSize SavedRowButton::sizeHint() const
{
    if (m_part == Part::open) {
        // The name is left out of the width, 12 + 14 + 8 + 8 = 42 px, because it is shortened to
        // whatever room the layout gives.
        return {inset + markWidth + markSpacing + minimumGap, SavedRow::rowHeight};
    }
    const double text = QFontMetricsF(removeFont()).horizontalAdvance(removeText);
    // Rounded up so that the text is not cut: one 47.3 px wide asks for 24 + 48 = 72 px.
    return {2 * inset + static_cast<int>(std::ceil(text)), SavedRow::rowHeight};
}

bool SavedRowButton::hitButton(const QPoint& point) const
{
    // REMOVE shows only under the pointer, and only then takes a click.
    return (m_part == Part::open || m_rowHovered) && QAbstractButton::hitButton(point);
}

void SavedRowButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Palette::text);
    if (m_part == Part::open) {
        paintOpen(painter);
        return;
    }
    // Unpainted, the button still keeps its place in the layout, so the names do not shift when
    // the pointer enters the row.
    if (m_rowHovered) {
        painter.setFont(removeFont());
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, removeText);
    }
}

void SavedRowButton::paintOpen(QPainter& painter) const
{
    const QFont nameFont = Fonts::interfaceFont(13, m_current ? QFont::DemiBold : QFont::Normal);
    if (m_current) {
        painter.setFont(Fonts::interfaceFont(13, QFont::DemiBold));
        painter.drawText(QRect(inset, 0, markWidth, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            QStringLiteral("✓"));
    }
    // The name starts at 12 + 14 + 8 = 34 px with or without the mark, which keeps the names
    // aligned. A button 300 px wide leaves it 300 − 8 − 34 = 258 px.
    const int nameLeft = inset + markWidth + markSpacing;
    const QRect nameRect(nameLeft, 0, width() - minimumGap - nameLeft, height());
    painter.setFont(nameFont);
    // Measured in the font it is drawn with, since the heavier weight of the current view takes
    // more room.
    painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QFontMetricsF(nameFont).elidedText(m_name, Qt::ElideMiddle, nameRect.width()));
}

} // namespace corvel
