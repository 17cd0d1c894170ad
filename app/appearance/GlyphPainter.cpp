/*
 * Turns glyph path data into painter paths and draws them at the size asked for. Outlines are
 * parsed together at the first request and kept in view-box units. Each drawing then computes a
 * transform from the view box to its rectangle, applied either to the outline itself or to the
 * painter.
 */
#include "appearance/GlyphPainter.h"

#include <QPainter>
#include <QPen>
#include <QTransform>

#include <algorithm>
#include <array>

#include "glyphs/SVGPath.h"

namespace corvel::GlyphPainter {

namespace {

QPointF point(const GlyphPoint& p)
{
    return {p.x, p.y};
}

} // namespace

QPainterPath pathOf(const std::vector<GlyphSegment>& segments)
{
    QPainterPath path;
    for (const GlyphSegment& segment : segments) {
        // A move or a line reads one point, a cubic reads two control points and then its end
        // point, and a close reads none.
        const auto points = segment.points();
        switch (segment.kind()) {
        case GlyphSegment::Kind::move:
            path.moveTo(point(points[0]));
            break;
        case GlyphSegment::Kind::line:
            path.lineTo(point(points[0]));
            break;
        case GlyphSegment::Kind::cubic:
            path.cubicTo(point(points[0]), point(points[1]), point(points[2]));
            break;
        case GlyphSegment::Kind::close:
            path.closeSubpath();
            break;
        }
    }
    return path;
}

namespace {

QPainterPath parsedOutline(Glyph glyph)
{
    try {
        return pathOf(SVGPath::parse(Glyphs::pathData(glyph)));
    } catch (const SVGPathError&) {
        // Only built-in path data is read here; the glyph tests keep every one of them readable.
        return {};
    }
}

QTransform fitting(Glyph glyph, const QRectF& rect)
{
    const double box = Glyphs::viewBox(glyph);
    const double scale = std::min(rect.width(), rect.height()) / box;
    const QPointF origin = rect.center() - QPointF(box * scale / 2, box * scale / 2);
    // Points are scaled first and moved second. A 24-unit box in a rectangle of 48 by 36 at the
    // origin gets scale 1.5 and starts at (6, 0).
    return QTransform::fromTranslate(origin.x(), origin.y()).scale(scale, scale);
}

} // namespace

const QPainterPath& outline(Glyph glyph)
{
    // Indexed by the glyph's value, so the array's length must exceed the highest one; a new glyph
    // may need it enlarged.
    static const std::array<QPainterPath, 24> outlines = [] {
        std::array<QPainterPath, 24> made;
        for (const Glyph each : Glyphs::allCases()) {
            made[static_cast<std::size_t>(each)] = parsedOutline(each);
        }
        return made;
    }();
    return outlines[static_cast<std::size_t>(glyph)];
}

QPainterPath path(Glyph glyph, const QRectF& rect)
{
    return fitting(glyph, rect).map(outline(glyph));
}

void stroke(QPainter& painter, Glyph glyph, const QRectF& rect, double lineWidth, const QColor& color)
{
    const QPainterPath& shape = outline(glyph);
    if (shape.isEmpty() || rect.isEmpty()) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Combined with the painter's present transform, not replacing it, so a caller's own offset or
    // scale still holds. The pen is scaled too, unlike with a path from `path`, whose points alone
    // are mapped.
    painter.setTransform(fitting(glyph, rect), true);
    QPen pen(color, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    painter.restore();
}

} // namespace corvel::GlyphPainter
