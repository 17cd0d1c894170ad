/*
 * Works out the ring's square, the angles of its sectors and the row under a point. sectors and
 * rowAt turn counts into angles with the same running sum, in radians over a full turn, so a hit
 * agrees with the sectors; a change to one must be made in the other. Negative counts are taken as
 * zero in both.
 */
#include "charts/DonutGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvel::DonutGeometry {

namespace {

constexpr double fullTurn = 2 * std::numbers::pi;

double counted(const SummaryRow& row)
{
    return static_cast<double>(std::max<std::int64_t>(row.value, 0));
}

double counted(double count)
{
    return std::max(count, 0.0);
}

double totalOf(const std::vector<SummaryRow>& rows)
{
    double total = 0;
    for (const SummaryRow& row : rows) {
        total += counted(row);
    }
    return total;
}

} // namespace

QRectF plotRect(const QRectF& area)
{
    // An area of negative size gives an empty square instead of a negative side.
    const double side = std::max(0.0, std::min(area.width(), area.height()));
    return QRectF(area.center().x() - side / 2, area.center().y() - side / 2, side, side);
}

std::vector<Sector> sectors(const std::vector<SummaryRow>& rows)
{
    std::vector<double> counts;
    counts.reserve(rows.size());
    for (const SummaryRow& row : rows) {
        counts.push_back(counted(row));
    }
    return sectors(counts);
}

std::vector<Sector> sectors(const std::vector<double>& counts)
{
    std::vector<Sector> result;
    result.reserve(counts.size());
    double total = 0;
    for (const double count : counts) {
        total += counted(count);
    }
    double start = 0;
    for (const double count : counts) {
        // Counts 1 and 3 end at π/2 and 2π. A zero count still gets a sector, of no width, so that
        // indexes match the rows.
        const double end = total > 0 ? start + counted(count) / total * fullTurn : start;
        result.push_back({start, end});
        start = end;
    }
    return result;
}

std::optional<std::size_t> rowAt(QPointF point, const QRectF& plot, const std::vector<SummaryRow>& rows)
{
    const QPointF centre = plot.center();
    const double radius = std::min(plot.width(), plot.height()) / 2;
    const double dx = point.x() - centre.x();
    const double dy = point.y() - centre.y();
    const double distance = std::sqrt(dx * dx + dy * dy);
    // The negated comparison also turns away a distance that is not a number. Points exactly on
    // either edge of the ring are hits.
    if (!(distance <= radius) || distance < innerRatio * radius) {
        return std::nullopt;
    }
    const double total = totalOf(rows);
    if (!(total > 0)) {
        return std::nullopt;
    }
    // With y growing downwards, these arguments put 0 at the top and run clockwise: right is π/2,
    // and left comes out as −π/2, then 3π/2.
    double angle = std::atan2(dx, -dy);
    if (angle < 0) {
        angle += fullTurn;
    }
    double end = 0;
    std::optional<std::size_t> lastCounted;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        end += counted(rows[index]) / total * fullTurn;
        if (counted(rows[index]) > 0) {
            lastCounted = index;
            // The strict comparison gives a shared edge to the following row.
            if (end > angle) {
                return index;
            }
        }
    }
    // Rounding can leave the running end a hair short of a full turn.
    return lastCounted;
}

} // namespace corvel::DonutGeometry
