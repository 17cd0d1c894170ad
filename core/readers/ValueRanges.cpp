#include "readers/ValueRanges.h"

#include <cmath>

namespace corvel::ValueRanges {

namespace {

// NaN fails every comparison, so it never lies within a range.
std::optional<double> within(std::optional<double> value, double lowest, double highest)
{
    return value && *value >= lowest && *value <= highest ? value : std::nullopt;
}

std::optional<double> positiveUpTo(std::optional<double> value, double highest)
{
    return value && *value > 0 && *value <= highest ? value : std::nullopt;
}

} // namespace

std::optional<double> latitude(std::optional<double> degrees)
{
    return within(degrees, -90, 90);
}

std::optional<double> longitude(std::optional<double> degrees)
{
    return within(degrees, -180, 180);
}

std::optional<double> focalLength(std::optional<double> millimetres)
{
    return positiveUpTo(millimetres, maximumFocalLength);
}

std::optional<double> aperture(std::optional<double> fNumber)
{
    return positiveUpTo(fNumber, maximumAperture);
}

std::optional<double> exposureTime(std::optional<double> seconds)
{
    return seconds && std::isfinite(*seconds) && *seconds > 0 ? seconds : std::nullopt;
}

std::optional<std::int64_t> iso(std::optional<std::int64_t> speed)
{
    return speed && *speed > 0 ? speed : std::nullopt;
}

bool isDateTime(int year, int month, int day, int hour, int minute, int second)
{
    return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour >= 0 && hour <= 23 && minute >= 0
           && minute <= 59 && second >= 0 && second <= 59;
}

} // namespace corvel::ValueRanges
