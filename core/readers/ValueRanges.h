#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace corvel {

/// The ranges within which camera details read from files and catalogues are believed: physical
/// limits at both ends. A value outside its range is damaged or forged and is left absent rather
/// than stored, so that no statistic shows an impossible aperture, focal length, size or date.
/// Every reader applies the same ranges.
namespace ValueRanges {

/// Faster than any lens made (f/0.7 is the fastest ever sold).
inline constexpr double smallestAperture = 0.5; // f-number
/// Far beyond the smallest aperture of any lens (pinhole cameras stay below f/1000).
inline constexpr double largestAperture = 1000; // f-number
/// Shorter than the shortest phone or fisheye lens.
inline constexpr double shortestFocalLength = 0.5; // millimetres
/// Longer than any lens made, mirror telescopes included.
inline constexpr double longestFocalLength = 10000; // millimetres
/// Shorter than the fastest shutter of any camera.
inline constexpr double shortestExposure = 1e-6; // seconds
/// A whole day and night, longer than any long exposure taken.
inline constexpr double longestExposure = 24 * 60 * 60; // seconds
inline constexpr std::int64_t largestIso = 10'000'000;
/// A month of recording without a break: far beyond what one file of a camera, a phone, or a screen
/// or security recorder holds (they begin a new file after hours at most), and far below the 136
/// years that a forged movie header's largest 32-bit duration claims.
inline constexpr double longestRecording = 31 * 24 * 60 * 60; // seconds
/// Far beyond the largest sensor or stitched panorama written as one file.
inline constexpr std::int64_t largestPixelCount = 1'000'000; // along one side

/// Degrees in [-90, 90].
std::optional<double> latitude(std::optional<double> degrees);
/// Degrees in [-180, 180].
std::optional<double> longitude(std::optional<double> degrees);

/// A place on Earth in degrees.
struct Position {
    double latitude = 0;
    double longitude = 0;

    friend bool operator==(const Position&, const Position&) = default;
};

/// The position when both coordinates are present and within their ranges; absent otherwise. A
/// coordinate without its partner names no place, so an item keeps both or neither.
std::optional<Position> position(std::optional<double> latitude, std::optional<double> longitude);
/// Millimetres in [shortestFocalLength, longestFocalLength]; for the 35 mm equivalent too.
std::optional<double> focalLength(std::optional<double> millimetres);
/// An f-number in [smallestAperture, largestAperture].
std::optional<double> aperture(std::optional<double> fNumber);
/// Seconds in [shortestExposure, longestExposure].
std::optional<double> exposureTime(std::optional<double> seconds);
/// A video's length in seconds, greater than 0 and at most `longestRecording`.
std::optional<double> duration(std::optional<double> seconds);
/// In [1, largestIso].
std::optional<std::int64_t> iso(std::optional<std::int64_t> speed);
/// A width or a height in [1, largestPixelCount].
std::optional<std::int64_t> pixels(std::optional<std::int64_t> count);
/// Bytes, 0 or more.
std::optional<std::int64_t> fileSize(std::optional<std::int64_t> bytes);

/// Whether the fields name a real date and time: year 1 to 9999, month 1 to 12, a day that the
/// month has (29 February only in leap years of the
/// Gregorian calendar, carried back before its adoption), hour 0 to 23, minute and second 0 to 59.
/// Placeholders of zeros and days past a month's end fail. Every reader's dates pass this one
/// check before they are stored.
bool isDateTime(int year, int month, int day, int hour, int minute, int second);

/// The first 19 characters of `text` (whole UTF-8 sequences) when they are a date and time as
/// cameras and catalogues write it: digits for year, month, day, hour, minute and second at
/// their places in "2019:06:01 12:34:56" or "2019-06-01T12:34:56", ":" or "-" after the year, " "
/// or "T" after the day, the other separators any character, and the fields a real date and time
/// (`isDateTime`). Absent for anything else, a shorter text included. Nothing is trimmed.
std::optional<std::array<std::string_view, 19>> dateTimeCharacters(std::string_view text);

} // namespace ValueRanges

} // namespace corvel
