#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Hasher.h"

namespace corvel {

/// The value axis of a bar chart: a top and a tick spacing that are simple numbers (a step of 1, 2,
/// 2.5 or 5 times a power of ten, and a top that is a whole number of steps).
struct ValueAxis {
    std::int64_t upper = 1; ///< the value at the top of the axis, a multiple of `step`
    std::int64_t step = 1; ///< the distance between ticks

    ValueAxis(std::int64_t upper, std::int64_t step) : upper(upper), step(step) { }

    /// The axis for the largest value a chart shows: the smallest top of 3 to 5 simple steps.
    explicit ValueAxis(std::int64_t largest);

    /// 0, step, 2 × step, … through `upper`.
    std::vector<std::int64_t> ticks() const;

    friend bool operator==(const ValueAxis&, const ValueAxis&) = default;

    void hash(Hasher& hasher) const;
    std::uint64_t hashValue() const;
};

} // namespace corvel

template <> struct std::hash<corvel::ValueAxis> {
    std::size_t operator()(const corvel::ValueAxis& axis) const noexcept
    {
        return static_cast<std::size_t>(axis.hashValue());
    }
};
