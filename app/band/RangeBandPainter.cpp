/*
 * Draws the band's parts with the painter it is given and keeps no state between calls. The caller
 * supplies geometry, slots and colours already worked out; functions that change the painter's
 * settings save and restore them, so the parts can be drawn one after another on the same painter.
 */
#include "band/RangeBandPainter.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"

namespace corvel::RangeBandPainter {

namespace {

constexpr double barWidth = 2;
constexpr double tabWidth = 8;
constexpr double tabHeight = 18;
constexpr double slotWidth = 2;
constexpr double slotHeight = 8;

QRectF centred(const QPointF& centre, double width, double height)
{
    return {centre.x() - width / 2, centre.y() - height / 2, width, height};
}

} // namespace

void paintTrack(QPainter& painter, const QRectF& area, const std::vector<RangeTrack::Bar>& bars, std::int64_t largest,
    RangeTrack::Slots live, const QColor& accent)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(area.topLeft());
    const double h = area.height();
    painter.fillRect(QRectF(0, h - 1, area.width(), 1), Palette::rule);
    // With a height of 40 and a largest bar of 76 photos the scale is 0.5, so that bar is 38 px
    // high and spans y = 1 to 39, above the baseline. The floor of 1 avoids a division by zero.
    const double scale = (h - 2) / static_cast<double>(std::max<std::int64_t>(1, largest));
    for (const RangeTrack::Bar& bar : bars) {
        // Skipped explicitly, because the minimum height below would give an empty bar a 1 px
        // mark.
        if (bar.photos <= 0) {
            continue;
        }
        const double height = std::max(1.0, static_cast<double>(bar.photos) * scale);
        // One shared slot is enough: a bar over slots 3 to 5 is accented for a live range of 5 to
        // 8.
        const bool inRange = bar.last >= live.lower && bar.first <= live.upper;
        painter.fillRect(
            QRectF(bar.x, (h - 1) - height, std::max(1.0, bar.width), height), inRange ? accent : Palette::rule);
    }
    painter.restore();
}

void paintHandle(QPainter& painter, const QRectF& frame, const QColor& colour)
{
    const QPointF centre = frame.center();
    painter.fillRect(centred(centre, barWidth, frame.height()), colour);
    painter.fillRect(centred(centre, tabWidth, tabHeight), colour);
    // Must come last: the slot is not a hole but background colour painted over the tab and bar.
    painter.fillRect(centred(centre, slotWidth, slotHeight), Palette::background);
}

QFont yearFont()
{
    return Fonts::interfaceFont(11);
}

void paintYearLabels(
    QPainter& painter, const QRectF& area, const std::vector<RangeTrack::YearTick>& ticks, const EqualDigits& digits)
{
    painter.save();
    // Keeps a label that starts near the right edge from running past the area.
    painter.setClipRect(area);
    painter.setPen(Palette::secondaryText);
    const double lineHeight = QFontMetricsF(digits.font()).height();
    for (const RangeTrack::YearTick& tick : ticks) {
        const QString year = QString::number(tick.year);
        const QRectF label(area.left() + tick.x, area.top(), digits.width(year), lineHeight);
        digits.draw(painter, label, Qt::AlignLeft, year);
    }
    painter.restore();
}

void paintNotice(QPainter& painter, const QRectF& area, const QString& text)
{
    painter.save();
    painter.setFont(Fonts::interfaceFont(12));
    painter.setPen(Palette::secondaryText);
    painter.drawText(area, Qt::AlignCenter, text);
    painter.restore();
}

} // namespace corvel::RangeBandPainter
