#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/Hasher.h"

namespace corvel {

/// The logarithmic focal-length axis of the focal-lengths chart, in millimetres: the stretch it
/// spans, where a length lies along it, and which lengths are written under it.
struct FocalAxis {
    double lower = 0; ///< the left end of the axis
    double upper = 0; ///< the right end of the axis
    std::optional<double> shorterAt; ///< where the shorter tail is drawn (equal to `lower`)
    std::optional<double> longerAt; ///< where the longer tail is drawn (equal to `upper`)
    double first = 0; ///< the least focal length of the data
    double last = 0; ///< the greatest focal length of the data

    static constexpr double tailFactor = 1.08;
    static constexpr double minimumTickSpacing = 34;
    /// Below this data ratio (last ÷ first) the axis is widened to it, centred on the data.
    static constexpr double leastRatio = 1.6;
    static constexpr double leastRatioRoot = 1.2649110640673518;
    static const std::array<std::vector<double>, 3> tickSets;

    /// The axis over the lengths of the data (only finite lengths above 0 count), widened by a tail
    /// at either end when the rows hold the shorter or the longer tail.
    FocalAxis(const std::vector<double>& focalLengths, bool shorter, bool longer);

    /// The tick values for an axis drawn `length` points long, ascending: the preferred values
    /// first, then the built-in sets, each kept at least `minimumTickSpacing` from the others and
    /// within the data's own range.
    std::vector<double> ticks(const std::vector<double>& preferred, double length) const;

    /// Where `value` lies along the axis: 0 at `lower`, 1 at `upper`. A value that is not a
    /// positive number has no place on a logarithmic axis and lies at 0.
    double fraction(double value) const;

    /// `fraction(b) − fraction(a)`.
    double fractionSpan(double a, double b) const;

    friend bool operator==(const FocalAxis&, const FocalAxis&) = default;

    void hash(Hasher& hasher) const;
    std::uint64_t hashValue() const;
};

} // namespace corvel

template <> struct std::hash<corvel::FocalAxis> {
    std::size_t operator()(const corvel::FocalAxis& axis) const noexcept
    {
        return static_cast<std::size_t>(axis.hashValue());
    }
};
