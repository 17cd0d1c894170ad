#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Hasher.h"

namespace corvel {

/// A colour as three gamma-encoded sRGB channel values, 0 to 1.
struct SRGBColor {
    double red = 0;
    double green = 0;
    double blue = 0;

    SRGBColor() = default;
    SRGBColor(double red, double green, double blue) : red(red), green(green), blue(blue) { }

    /// From 0xRRGGBB; bits above the low 24 are ignored.
    explicit SRGBColor(std::uint32_t hex);

    /// "#RRGGBB" in upper-case hexadecimal; channels are rounded half away from zero and clamped to
    /// 0…255 (a channel that is not a number writes as 00).
    std::string hex() const;

    /// Channel by channel a × (1 − t) + b × t, in the encoded values.
    static SRGBColor mix(const SRGBColor& a, double t, const SRGBColor& b);

    /// The CIE L* of the colour, 0 to 100.
    double lightness() const;

    friend bool operator==(const SRGBColor&, const SRGBColor&) = default;

    void hash(Hasher& hasher) const;
    std::uint64_t hashValue() const;
};

} // namespace corvel

template <> struct std::hash<corvel::SRGBColor> {
    std::size_t operator()(const corvel::SRGBColor& color) const noexcept
    {
        return static_cast<std::size_t>(color.hashValue());
    }
};
