#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "stats/FocalAxis.h"
#include "stats/SummaryRow.h"

namespace corvel {

/// The focal-length chart's geometry on its logarithmic millimetre axis: which rows get a bar and
/// where, how wide the bars are, and where the classic focal lengths are marked.
namespace FocalGeometry {

/// The focal length a row key names: a number above 0 and finite. Anything else, the keys that
/// stand for several rows included, has no place on a logarithmic axis.
std::optional<double> focalLength(std::string_view key);

/// The axis over the rows' focal lengths, with room for the shorter and longer tails they hold.
FocalAxis axis(const std::vector<SummaryRow>& rows);

/// One bar: a row and where it stands, in millimetres.
struct Point {
    std::size_t row = 0;
    double millimetres = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

/// A bar for every row with a focal length, and for each tail the axis has; in row order.
std::vector<Point> points(const std::vector<SummaryRow>& rows, const FocalAxis& axis);

/// The largest count among the bars, 0 without bars.
std::int64_t maxCount(const std::vector<SummaryRow>& rows, const std::vector<Point>& points);

/// Where `millimetres` lies along an axis `width` long.
double position(double millimetres, const FocalAxis& axis, double width);

/// 0.6 of the middle gap between neighbouring bars along `plotWidth`, held to 3 … 10; 10 with fewer
/// than two bars.
double barWidth(const std::vector<Point>& points, const FocalAxis& axis, double plotWidth);

/// A classic focal length marked on the chart: its 35 mm equivalent, where it lies as shot, and the
/// lane of its label (0 nearest the plot).
struct Reference {
    double equivalent = 0;
    double asShot = 0;
    int lane = 0;
    friend bool operator==(const Reference&, const Reference&) = default;
};

/// The crop factor the marks are worked out for: the lens's own while one is picked and it is a
/// usable number, else 1.
double cropInUse(bool lensPicked, std::optional<double> lensCropFactor);

/// The marks within the data's own range, each in the lane where its label clears the ones before.
std::vector<Reference> references(const FocalAxis& axis, double crop, double plotWidth);

/// The bar nearest to `millimetres` in ratio, the first on a tie; none without bars or for a length
/// that is not above 0.
std::optional<std::size_t> nearest(const std::vector<Point>& points, double millimetres);

} // namespace FocalGeometry

} // namespace corvel
