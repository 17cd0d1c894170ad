/*
 * Draws a theme's row by hand from its name, selection and availability. The constructor hands the
 * first two to the row it extends and keeps only availability here; each repaint reads all three
 * again.
 */
#include "settings/ThemeOption.h"

#include <QPainter>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"

namespace corvel {

ThemeOption::ThemeOption(const QString& name, bool selected, bool available, QWidget* parent)
    : OptionRow(parent)
    , m_available(available)
{
    setText(name);
    setAccessibleName(name);
    setAccessibleDescription(available ? QString() : QStringLiteral("Not available yet"));
    setSelected(selected);
}

void ThemeOption::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so that the fill or outline, the name and the focus ring fade
    // together.
    painter.setOpacity(m_available ? 1.0 : unavailableOpacity);
    const QRectF bounds = rect();
    if (isSelected()) {
        painter.fillRect(bounds, Palette::lightFill);
    } else {
        strokeOutline(painter, bounds, Palette::optionBorder, borderWidth);
    }
    painter.setFont(Fonts::capitals(Fonts::antonFont(17), 0.5));
    painter.setPen(isSelected() ? Palette::darkText : Palette::text);
    painter.drawText(bounds, Qt::AlignCenter | Qt::TextSingleLine, text());
    paintFocusRing(painter);
}

} // namespace corvel
