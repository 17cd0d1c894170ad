/*
 * Paints the parts of a range selector: a histogram track, its handles, the year labels and a
 * centred notice. The functions share no state and take their geometry ready-made, so each can be
 * called by itself. Those that change the painter's font, pen, clip or transform save and restore
 * it around their work.
 */
#include "charts/RangeBandPainter.h"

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

// Digits set in cells as wide as the widest digit, so that years line up whatever their digits.
void drawEqualDigits(QPainter& painter, const QPointF& baseline, const QString& text)
{
    // The metrics come from the painter's current font, so the caller must set it before calling.
    const QFontMetricsF metrics(painter.font());
    double cell = 0;
    for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
        cell = std::max(cell, metrics.horizontalAdvance(QChar(digit)));
    }
    double x = baseline.x();
    for (const QChar character : text) {
        // Each digit is centred in its cell: with a widest digit of 7, a 4-wide "1" is inset by
        // 1.5. Other characters, such as a minus sign, keep their own width.
        const double advance = character.isDigit() ? cell : metrics.horizontalAdvance(character);
        const double inset = (advance - metrics.horizontalAdvance(character)) / 2;
        painter.drawText(QPointF(x + inset, baseline.y()), QString(character));
        x += advance;
    }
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
    // The bottom pixel belongs to the baseline rule and one more stays free at the top. At a
    // height of 42 and a largest count of 100 the scale is 0.4, so 50 photos make a bar 20 tall.
    // The floor of 1 avoids dividing by zero.
    const double scale = (h - 2) / static_cast<double>(std::max<std::int64_t>(1, largest));
    for (const RangeTrack::Bar& bar : bars) {
        if (bar.photos <= 0) {
            continue;
        }
        // At least one pixel tall, so a small count beside a very large one does not vanish.
        const double height = std::max(1.0, static_cast<double>(bar.photos) * scale);
        // Both ranges include their ends, so touching is enough: with 10 to 20 live, a bar
        // covering 5 to 10 is lit as a whole.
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
    // Painted last, in the background colour, so that it looks like a slot cut into the tab.
    painter.fillRect(centred(centre, slotWidth, slotHeight), Palette::background);
}

QFont yearFont()
{
    return Fonts::interfaceFont(11);
}

void paintYearLabels(QPainter& painter, const QRectF& area, const std::vector<RangeTrack::YearTick>& ticks)
{
    painter.save();
    painter.setClipRect(area);
    painter.setFont(yearFont());
    painter.setPen(Palette::secondaryText);
    // drawText takes the baseline rather than the top, hence the ascent.
    const double baseline = area.top() + QFontMetricsF(painter.font()).ascent();
    for (const RangeTrack::YearTick& tick : ticks) {
        drawEqualDigits(painter, QPointF(area.left() + tick.x, baseline), QString::number(tick.year));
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
