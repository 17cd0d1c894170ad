#pragma once

#include <optional>
#include <utility>

#include "platform/Hasher.h"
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
        corvel::Hasher hasher;
        hasher.combine(axis.start);
        hasher.combine(axis.months.has_value());
        if (axis.months) {
            hasher.combine(axis.months->first);
            hasher.combine(axis.months->second);
        }
        return static_cast<std::size_t>(hasher.finalize());
    }
};
