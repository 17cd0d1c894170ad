/*
 * Builds a logarithmic scale from raw lengths in the constructor; the const methods then read what
 * it stored. Two ranges live side by side: `first` to `last` is the data's own and limits the
 * ticks, while `lower` to `upper` is the drawn one, possibly widened, and sets positions.
 * Positions are differences of logarithms, so equal ratios take equal distances.
 */
#include "stats/FocalAxis.h"

#include <algorithm>
#include <cmath>

namespace corvel {

// The order matters: `ticks` lets an earlier value keep its place against a later one that falls
// too close.
const std::array<std::vector<double>, 3> FocalAxis::tickSets = {
    std::vector<double>{14, 24, 35, 50, 85, 135, 200, 300, 400, 600, 1000},
    std::vector<double>{10, 12, 18, 28, 70, 105, 150, 250, 500, 800, 1200, 2000},
    std::vector<double>{1, 1.5, 2, 3, 4, 5, 6, 8, 16, 20},
};

FocalAxis::FocalAxis(const std::vector<double>& focalLengths, bool shorter, bool longer)
{
    bool seen = false;
    for (double length : focalLengths) {
        if (!std::isfinite(length) || length <= 0) {
            continue;
        }
        first = seen ? std::min(first, length) : length;
        last = seen ? std::max(last, length) : length;
        seen = true;
    }
    if (!seen) {
        first = 24;
        last = 24;
    }
    double left = first;
    double right = last;
    // A lone length would otherwise give an axis of no width and a zero divisor in `fraction`; 50
    // alone becomes about 39.5 to 63.2.
    if (last / first < leastRatio) {
        const double mean = std::sqrt(first * last);
        left = mean / leastRatioRoot;
        right = mean * leastRatioRoot;
    }
    lower = shorter ? left / tailFactor : left;
    upper = longer ? right * tailFactor : right;
    if (shorter) {
        shorterAt = lower;
    }
    if (longer) {
        longerAt = upper;
    }
}

std::vector<double> FocalAxis::ticks(const std::vector<double>& preferred, double length) const
{
    const double scale = length / (std::log(upper) - std::log(lower));
    const auto place = [&](double value) { return (std::log(value) - std::log(lower)) * scale; };
    std::vector<double> taken;
    const auto consider = [&](double value) {
        if (!(first * 0.999 <= value && value <= last * 1.001)) {
            return;
        }
        // On an axis from 24 to 200 drawn 400 points long, 28 lies about 29 points from 24 and is
        // dropped, while 35 lies about 71 away and stays.
        const double at = place(value);
        // A NaN distance fails the comparison and so rejects the candidate too.
        const bool clear = std::all_of(
            taken.begin(), taken.end(), [&](double tick) { return std::abs(at - place(tick)) >= minimumTickSpacing; });
        if (clear) {
            taken.push_back(value);
        }
    };
    for (double value : preferred) {
        consider(value);
    }
    // Over a narrow range the preferred values stand alone, unless there are none.
    if (preferred.empty() || last / first >= leastRatio) {
        for (const std::vector<double>& set : tickSets) {
            for (double value : set) {
                consider(value);
            }
        }
    }
    std::sort(taken.begin(), taken.end());
    return taken;
}

double FocalAxis::fraction(double value) const
{
    // Written as a negation so that NaN ends here too.
    if (!(value > 0)) {
        return 0;
    }
    return (std::log(value) - std::log(lower)) / (std::log(upper) - std::log(lower));
}

double FocalAxis::fractionSpan(double a, double b) const
{
    return fraction(b) - fraction(a);
}

void FocalAxis::hash(Hasher& hasher) const
{
    hasher.combine(lower);
    hasher.combine(upper);
    hasher.combineOptional(shorterAt);
    hasher.combineOptional(longerAt);
    hasher.combine(first);
    hasher.combine(last);
}

std::uint64_t FocalAxis::hashValue() const
{
    Hasher hasher;
    hash(hasher);
    return hasher.finalize();
}

} // namespace corvel
