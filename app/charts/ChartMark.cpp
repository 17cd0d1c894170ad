#include "charts/ChartMark.h"

#include <QPainter>
#include <QPainterPath>

#include <iterator>
#include <numbers>
#include <string_view>
#include <unordered_map>
#include <utility>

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
    if (end - start >= 2 * std::numbers::pi - 1e-9) {
        path.addEllipse(outer);
        path.addEllipse(inner);
        path.setFillRule(Qt::OddEvenFill);
        return path;
    }
    // Qt counts degrees from three o'clock, anticlockwise.
    const double from = 90 - degrees(start);
    const double sweep = degrees(end - start);
    path.arcMoveTo(outer, from);
    path.arcTo(outer, from, -sweep);
    path.arcTo(inner, from - sweep, sweep);
    path.closeSubpath();
    return path;
}

double between(double from, double to, double progress)
{
    return from + (to - from) * progress;
}

ChartMark::Place between(const ChartMark::Place& from, const ChartMark::Place& to, double progress)
{
    const QRectF& a = from.rect;
    const QRectF& b = to.rect;
    return {QRectF(between(a.x(), b.x(), progress), between(a.y(), b.y(), progress),
                between(a.width(), b.width(), progress), between(a.height(), b.height(), progress)),
        between(from.start, to.start, progress), between(from.end, to.end, progress)};
}

QColor between(const QColor& from, const QColor& to, double progress)
{
    return QColor::fromRgbF(static_cast<float>(between(from.redF(), to.redF(), progress)),
        static_cast<float>(between(from.greenF(), to.greenF(), progress)),
        static_cast<float>(between(from.blueF(), to.blueF(), progress)),
        static_cast<float>(between(from.alphaF(), to.alphaF(), progress)));
}

/// Which mark of a drawing a mark is: its row and piece.
using Identity = std::pair<std::string_view, std::string_view>;

struct IdentityHash {
    std::size_t operator()(const Identity& identity) const noexcept
    {
        const std::hash<std::string_view> hash;
        return hash(identity.first) * 31 + hash(identity.second);
    }
};

Identity identity(const ChartMark& mark)
{
    return {mark.key, mark.part};
}

ChartMark moved(const ChartMark& mark, const ChartMark::Place& from, const ChartMark::Place& to, double progress)
{
    ChartMark frame = mark;
    frame.place = between(from, to, progress);
    return frame;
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

std::vector<ChartMark> marksBetween(
    const std::vector<ChartMark>& from, const std::vector<ChartMark>& to, double progress)
{
    std::unordered_map<Identity, const ChartMark*, IdentityHash> earlier;
    earlier.reserve(from.size());
    for (const ChartMark& mark : from) {
        earlier.emplace(identity(mark), &mark);
    }
    std::vector<ChartMark> frame;
    frame.reserve(from.size() + to.size());
    std::vector<ChartMark> arriving;
    arriving.reserve(to.size());
    for (const ChartMark& mark : to) {
        const auto found = earlier.find(identity(mark));
        if (found == earlier.end() || found->second->shape != mark.shape) {
            arriving.push_back(moved(mark, mark.empty, mark.place, progress));
            continue;
        }
        ChartMark kept = moved(mark, found->second->place, mark.place, progress);
        kept.color = between(found->second->color, mark.color, progress);
        arriving.push_back(std::move(kept));
        earlier.erase(found);
    }
    for (const ChartMark& mark : from) {
        if (earlier.contains(identity(mark))) {
            frame.push_back(moved(mark, mark.place, mark.empty, progress));
            frame.back().leaving = true;
        }
    }
    std::move(arriving.begin(), arriving.end(), std::back_inserter(frame));
    return frame;
}

} // namespace corvel
