/*
 * Fills one mark with its colour. Rectangles and ellipses go straight to QPainter, while a sector
 * is first built as a path, with its angles turned into Qt's. Pen and brush are not put back
 * afterwards.
 */
#include "charts/ChartMark.h"

#include <QPainter>
#include <QPainterPath>

#include <numbers>

#include "charts/DonutGeometry.h"

namespace corvel {

namespace {

double degrees(double radians)
{
    return radians * 180 / std::numbers::pi;
}

// The ring between the two radii from `start` to `end`.
QPainterPath ringSector(const QRectF& outer, double start, double end)
{
    const double inset = outer.width() * (1 - DonutGeometry::innerRatio) / 2;
    const QRectF inner = outer.adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    // A full turn is drawn as two ellipses, the inner one a hole, which avoids a seam; the
    // tolerance absorbs rounding in the angles.
    if (end - start >= 2 * std::numbers::pi - 1e-9) {
        path.addEllipse(outer);
        path.addEllipse(inner);
        path.setFillRule(Qt::OddEvenFill);
        return path;
    }
    // Qt counts degrees from three o'clock, anticlockwise.
    const double from = 90 - degrees(start);
    const double sweep = degrees(end - start);
    // A quarter from 0 to π/2 runs along the outer edge from 90 to 0 degrees, then back along the
    // inner edge from 0 to 90.
    path.arcMoveTo(outer, from);
    path.arcTo(outer, from, -sweep);
    path.arcTo(inner, from - sweep, sweep);
    path.closeSubpath();
    return path;
}

} // namespace

void ChartMark::draw(QPainter& painter) const
{
    switch (shape) {
    case Shape::rect:
        painter.fillRect(place.rect, color);
        return;
    case Shape::ellipse:
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(place.rect);
        return;
    case Shape::sector:
        if (place.end <= place.start || place.rect.isEmpty()) {
            return;
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPolygon(ringSector(place.rect, place.start, place.end).toFillPolygon());
        return;
    }
}

} // namespace corvel
