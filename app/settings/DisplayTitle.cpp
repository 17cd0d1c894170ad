/*
 * Draws two lines of text, one close under the other, each in its own font and colour. `sizeHint`
 * and `paintEvent` build on the same font metrics and the same gap and tightening, so the height
 * asked for fits what is drawn; a change to one needs the other. The accent colours the large line
 * alone and does not affect the size.
 */
#include "settings/DisplayTitle.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"

namespace corvel {

DisplayTitle::DisplayTitle(Lines lines, const QColor& accent, QWidget* parent)
    : QWidget(parent)
    , m_lines(std::move(lines))
    , m_accent(accent)
{
    setAccessibleName(m_lines.italic + QLatin1Char(' ') + m_lines.large);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QFont DisplayTitle::italicFont() const
{
    return Fonts::playfairItalicFont(m_lines.italicSize);
}

QFont DisplayTitle::largeFont() const
{
    return Fonts::capitals(Fonts::antonFont(m_lines.largeSize));
}

void DisplayTitle::setAccent(const QColor& accent)
{
    if (accent != m_accent) {
        m_accent = accent;
        update();
    }
}

QSize DisplayTitle::sizeHint() const
{
    const QFontMetricsF italic(italicFont());
    const QFontMetricsF large(largeFont());
    const double width = std::max(italic.horizontalAdvance(m_lines.italic), large.horizontalAdvance(m_lines.large));
    // The tightening comes off twice, once above and once below the large line. With a gap of 4
    // and a tightening of 14.4, the height is both font heights plus 4 - 28.8.
    const double height = italic.height() + m_lines.gap + large.height() - 2 * m_lines.tightening;
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

void DisplayTitle::paintEvent(QPaintEvent*)
{
    const QFontMetricsF italic(italicFont());
    const QFontMetricsF large(largeFont());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(italicFont());
    painter.setPen(Palette::text);
    painter.drawText(QPointF(0, italic.ascent()), m_lines.italic);
    // Only the upper tightening counts here: with 4 and 14.4 the large line's box starts 10.4 px
    // above the italic box's bottom. `drawText` at a point takes the baseline, so the ascent is
    // added.
    const double largeTop = italic.height() + m_lines.gap - m_lines.tightening;
    painter.setFont(largeFont());
    painter.setPen(m_accent);
    painter.drawText(QPointF(0, largeTop + large.ascent()), m_lines.large);
}

} // namespace corvel
