#pragma once

#include <cstdint>
#include <optional>

namespace corvel {

/// The ranges within which camera details read from files and catalogues are believed. A value
/// outside its range is damaged or forged and is left absent rather than stored, so that no
/// statistic shows an impossible aperture, focal length or position. Used by every reader.
namespace ValueRanges {

/// Longer than any lens made, mirror telescopes included.
inline constexpr double maximumFocalLength = 10000; // millimetres
/// Far beyond the smallest aperture of any lens (pinhole cameras stay below f/1000).
inline constexpr double maximumAperture = 1000; // f-number

/// Degrees in [-90, 90].
std::optional<double> latitude(std::optional<double> degrees);
/// Degrees in [-180, 180].
std::optional<double> longitude(std::optional<double> degrees);
/// Millimetres in (0, maximumFocalLength]; for the 35 mm equivalent too.
std::optional<double> focalLength(std::optional<double> millimetres);
/// An f-number in (0, maximumAperture].
std::optional<double> aperture(std::optional<double> fNumber);
/// Seconds, finite and greater than 0.
std::optional<double> exposureTime(std::optional<double> seconds);
/// Greater than 0.
std::optional<std::int64_t> iso(std::optional<std::int64_t> speed);

/// Whether the fields name a real date and time: year 1 or later, month 1 to 12, day 1 to 31,
/// hour 0 to 23, minute and second 0 to 59. Placeholders of zeros fail.
bool isDateTime(int year, int month, int day, int hour, int minute, int second);

} // namespace ValueRanges

} // namespace corvel
