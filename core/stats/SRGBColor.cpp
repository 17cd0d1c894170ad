/*
 * Converts colours between packed 24-bit numbers, channel fractions and hexadecimal text, and
 * blends and hashes them channel by channel.
 */
#include "stats/SRGBColor.h"

#include <algorithm>
#include <cmath>

#include "stats/OrderedRamp.h"

namespace corvel {
namespace {

void appendChannel(std::string& text, double channel)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    // NaN is tested first because `std::clamp` would pass it through, and converting it to an
    // integer is undefined. A channel of 0.5 scales to 127.5, rounds to 128 and is written as
    // "80".
    const double scaled = std::isnan(channel) ? 0.0 : std::clamp(std::round(channel * 255.0), 0.0, 255.0);
    const auto byte = static_cast<unsigned>(scaled);
    text.push_back(digits[byte >> 4]);
    text.push_back(digits[byte & 0xF]);
}

} // namespace

SRGBColor::SRGBColor(std::uint32_t hex)
    : red(static_cast<double>((hex >> 16) & 0xFF) / 255.0)
    , green(static_cast<double>((hex >> 8) & 0xFF) / 255.0)
    , blue(static_cast<double>(hex & 0xFF) / 255.0)
{ }

std::string SRGBColor::hex() const
{
    std::string text = "#";
    appendChannel(text, red);
    appendChannel(text, green);
    appendChannel(text, blue);
    return text;
}

SRGBColor SRGBColor::mix(const SRGBColor& a, double t, const SRGBColor& b)
{
    // `t` is not clamped: a value outside 0 to 1 extrapolates past the two colours.
    return SRGBColor(a.red * (1 - t) + b.red * t, a.green * (1 - t) + b.green * t, a.blue * (1 - t) + b.blue * t);
}

double SRGBColor::lightness() const
{
    return OrderedRamp::lightness(*this);
}

void SRGBColor::hash(Hasher& hasher) const
{
    hasher.combine(red);
    hasher.combine(green);
    hasher.combine(blue);
}

std::uint64_t SRGBColor::hashValue() const
{
    Hasher hasher;
    hash(hasher);
    return hasher.finalize();
}

} // namespace corvel
