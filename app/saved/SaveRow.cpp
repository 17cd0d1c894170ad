/*
 * A button drawn as a full-width text row, with the highlight supplied from outside through
 * setHighlighted() and read back when painting.
 */
#include "saved/SaveRow.h"

#include <QPainter>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"

namespace corvel {

namespace {

constexpr int inset = 12;

} // namespace

SaveRow::SaveRow(QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("saved.save"));
    setText(QStringLiteral("Save this view…"));
    // The row takes no keyboard focus, neither by a click nor by tabbing, so focus stays where it
    // was.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SaveRow::setHighlighted(bool highlighted)
{
    // An unchanged value returns early and causes no repaint.
    if (highlighted == m_highlighted) {
        return;
    }
    m_highlighted = highlighted;
    update();
}

QSize SaveRow::sizeHint() const
{
    return {420, minimumHeight};
}

void SaveRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_highlighted) {
        painter.fillRect(rect(), Palette::rule);
    }
    // Drawn after the highlight so the text stays on top; a disabled row keeps its highlight and
    // only changes the text colour.
    painter.setPen(isEnabled() ? Palette::text : Palette::secondaryText);
    painter.setFont(Fonts::interfaceFont(13, QFont::DemiBold));
    painter.drawText(
        rect().adjusted(inset, 0, -inset, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

} // namespace corvel
