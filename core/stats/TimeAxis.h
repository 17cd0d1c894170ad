#pragma once

#include <optional>
#include <utility>

#include "stats/HashCombine.h"
#include "stats/Month.h"

namespace corvel {

/// The month axis of a time chart: its first month and, when drawn by month, the half-open range
/// of months it spans.
struct TimeAxis {
    Month start;
    /// Lower bound included, upper bound excluded.
    std::optional<std::pair<Month, Month>> months;

    friend bool operator==(const TimeAxis&, const TimeAxis&) = default;
};

} // namespace corvel

template <> struct std::hash<corvel::TimeAxis> {
    std::size_t operator()(const corvel::TimeAxis& axis) const noexcept
    {
        std::size_t seed = 0;
        corvel::hashCombine(seed, axis.start);
        corvel::hashCombine(seed, axis.months.has_value());
        if (axis.months) {
            corvel::hashCombine(seed, axis.months->first);
            corvel::hashCombine(seed, axis.months->second);
        }
        return seed;
    }
};
