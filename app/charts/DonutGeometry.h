#pragma once

#include <QPointF>
#include <QRectF>

#include <optional>
#include <vector>

#include "stats/SummaryRow.h"

namespace corvel {

/// Where the donut's sectors lie. Angles are in radians from straight up, growing clockwise; a row
/// spans its share of the circle, in row order. Counts below 0 count as 0.
namespace DonutGeometry {

/// The hole's radius as a share of the outer radius.
inline constexpr double innerRatio = 0.54;

/// The square the donut fills: the largest one centred in `area`.
QRectF plotRect(const QRectF& area);

struct Sector {
    double start = 0;
    double end = 0;
    friend bool operator==(const Sector&, const Sector&) = default;
};

/// One sector per row; all empty when nothing is counted.
std::vector<Sector> sectors(const std::vector<SummaryRow>& rows);
/// One sector per count, as for rows counting them.
std::vector<Sector> sectors(const std::vector<double>& counts);

/// The row whose sector lies under `point`, or none in the hole, outside the ring, or when nothing
/// is counted. The inner and outer edges belong to the ring. A row counting 0 is never the answer.
std::optional<std::size_t> rowAt(QPointF point, const QRectF& plot, const std::vector<SummaryRow>& rows);

} // namespace DonutGeometry

} // namespace corvel
