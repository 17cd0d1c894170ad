/*
 * Turns summary rows into places on a logarithmic millimetre axis. axis() comes first, from the
 * rows; points() then needs the same rows and that axis. A Point holds its row's index, so
 * maxCount() has to be given the rows the points were made from. barWidth() and references()
 * measure in drawn lengths through position(), while nearest() compares ratios of millimetres. The
 * functions share no state.
 */
#include "charts/FocalGeometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "charts/ChartLabels.h"
#include "stats/AxisTails.h"
#include "vocabulary/FocalLengths.h"

namespace corvel::FocalGeometry {

// The number has to use up the whole key, so "50mm" is refused. from_chars also reads "inf" and
// "nan", hence the test for a finite value.
std::optional<double> focalLength(std::string_view key)
{
    double value = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), value);
    if (error != std::errc() || end != key.data() + key.size() || !std::isfinite(value) || value <= 0) {
        return std::nullopt;
    }
    return value;
}

FocalAxis axis(const std::vector<SummaryRow>& rows)
{
    std::vector<double> lengths;
    bool shorter = false;
    bool longer = false;
    for (const SummaryRow& row : rows) {
        shorter = shorter || row.key == AxisTails::shorter;
        longer = longer || row.key == AxisTails::longer;
        if (const auto length = focalLength(row.key)) {
            lengths.push_back(*length);
        }
    }
    return FocalAxis(lengths, shorter, longer);
}

std::vector<Point> points(const std::vector<SummaryRow>& rows, const FocalAxis& axis)
{
    std::vector<Point> result;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const std::string& key = rows[index].key;
        std::optional<double> at;
        if (key == AxisTails::shorter) {
            at = axis.shorterAt;
        } else if (key == AxisTails::longer) {
            at = axis.longerAt;
        } else {
            at = focalLength(key);
        }
        if (at) {
            result.push_back({index, *at});
        }
    }
    return result;
}

std::int64_t maxCount(const std::vector<SummaryRow>& rows, const std::vector<Point>& points)
{
    std::int64_t most = 0;
    for (const Point& point : points) {
        most = std::max(most, rows[point.row].value);
    }
    return most;
}

double position(double millimetres, const FocalAxis& axis, double width)
{
    return axis.fraction(millimetres) * width;
}

double barWidth(const std::vector<Point>& points, const FocalAxis& axis, double plotWidth)
{
    if (points.size() < 2) {
        return 10;
    }
    std::vector<double> positions;
    positions.reserve(points.size());
    for (const Point& point : points) {
        positions.push_back(position(point.millimetres, axis, plotWidth));
    }
    std::sort(positions.begin(), positions.end());
    std::vector<double> gaps;
    gaps.reserve(positions.size() - 1);
    for (std::size_t index = 1; index < positions.size(); ++index) {
        gaps.push_back(positions[index] - positions[index - 1]);
    }
    std::sort(gaps.begin(), gaps.end());
    // Gaps of 8, 12 and 30 give 12 * 0.6 = 7.2. With an even number of gaps the larger of the two
    // middle ones counts.
    return std::clamp(gaps[gaps.size() / 2] * 0.6, 3.0, 10.0);
}

double cropInUse(bool lensPicked, std::optional<double> lensCropFactor)
{
    if (!lensPicked || !lensCropFactor || !std::isfinite(*lensCropFactor) || *lensCropFactor <= 0) {
        return 1;
    }
    return *lensCropFactor;
}

std::vector<Reference> references(const FocalAxis& axis, double crop, double plotWidth)
{
    std::vector<Reference> result;
    std::vector<double> lanes;
    for (const ReferenceFocalLength& reference : referenceFocalLengths(crop)) {
        // The slack keeps a mark that rounding puts just outside the data: with a first length of
        // 24 the range begins at 23.976.
        if (!(axis.first * 0.999 <= reference.actual && reference.actual <= axis.last * 1.001)) {
            continue;
        }
        const double x = position(reference.actual, axis, plotWidth);
        const double half = 5 * ChartLabels::characterCount(ChartLabels::focalText(reference.equivalent)) + 4;
        // Each lane stores the right edge of its last label. Labels with a half-width of 14 at
        // 100, 120 and 130 take lanes 0, 1 and 0: the second would begin at 106, before the first
        // ends at 114, but the third begins at 116.
        const auto free = std::find_if(lanes.begin(), lanes.end(), [&](double right) { return right <= x - half; });
        // Worked out before push_back, which may invalidate `free`.
        const auto lane = static_cast<std::size_t>(free - lanes.begin());
        if (free == lanes.end()) {
            lanes.push_back(0);
        }
        lanes[lane] = x + half;
        result.push_back({reference.equivalent, reference.actual, static_cast<int>(lane)});
    }
    return result;
}

std::optional<std::size_t> nearest(const std::vector<Point>& points, double millimetres)
{
    if (!(millimetres > 0)) {
        return std::nullopt;
    }
    std::optional<std::size_t> best;
    double bestDistance = 0;
    for (std::size_t index = 0; index < points.size(); ++index) {
        // The logarithm makes this a distance in ratio: 60 is nearer to 100 (1.67 times) than to
        // 25 (2.4 times), though fewer millimetres separate it from 25.
        const double distance = std::abs(std::log(points[index].millimetres / millimetres));
        if (!best || distance < bestDistance) {
            best = index;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace corvel::FocalGeometry
