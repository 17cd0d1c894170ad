/*
 * Checks values read from outside against fixed limits and turns whatever fails into an absent
 * value, so a caller need not tell missing from damaged. Most numeric checks share one
 * closed-interval test. Dates pass through isDateTime, which dateTimeCharacters also applies to
 * the digits it finds in a text. The functions keep no state.
 */
#include "readers/ValueRanges.h"

#include <unicode/utf8.h>

namespace corvel::ValueRanges {

namespace {

// NaN fails every comparison, so it never lies within a range.
template <typename Number> std::optional<Number> within(std::optional<Number> value, Number lowest, Number highest)
{
    return value && *value >= lowest && *value <= highest ? value : std::nullopt;
}

// The decimal number written by `count` characters from `first`, each one ASCII digit.
std::optional<int> digitsAt(const std::array<std::string_view, 19>& characters, std::size_t first, std::size_t count)
{
    int value = 0;
    for (std::size_t i = first; i < first + count; ++i) {
        // A multi-byte character has a size other than 1 and fails here, so digits of other
        // scripts do not get through.
        if (characters[i].size() != 1 || characters[i][0] < '0' || characters[i][0] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (characters[i][0] - '0');
    }
    return value;
}

bool isLeapYear(int year)
{
    // 2000 and 2024 are leap years, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1 to 12, since it indexes the table.
    return month == 2 && isLeapYear(year) ? 29 : days[static_cast<std::size_t>(month - 1)];
}

} // namespace

std::optional<double> latitude(std::optional<double> degrees)
{
    return within(degrees, -90.0, 90.0);
}

std::optional<double> longitude(std::optional<double> degrees)
{
    return within(degrees, -180.0, 180.0);
}

std::optional<Position> position(std::optional<double> latitude, std::optional<double> longitude)
{
    // The parameters hide the functions of the same name, hence the qualified calls.
    latitude = ValueRanges::latitude(latitude);
    longitude = ValueRanges::longitude(longitude);
    if (!latitude || !longitude) {
        return std::nullopt;
    }
    return Position{*latitude, *longitude};
}

std::optional<double> focalLength(std::optional<double> millimetres)
{
    return within(millimetres, shortestFocalLength, longestFocalLength);
}

std::optional<double> aperture(std::optional<double> fNumber)
{
    return within(fNumber, smallestAperture, largestAperture);
}

std::optional<double> exposureTime(std::optional<double> seconds)
{
    return within(seconds, shortestExposure, longestExposure);
}

std::optional<double> duration(std::optional<double> seconds)
{
    // Zero is refused separately because within includes its lower end.
    return seconds && *seconds > 0 ? within(seconds, 0.0, longestRecording) : std::nullopt;
}

std::optional<std::int64_t> iso(std::optional<std::int64_t> speed)
{
    return within<std::int64_t>(speed, 1, largestIso);
}

std::optional<std::int64_t> pixels(std::optional<std::int64_t> count)
{
    return within<std::int64_t>(count, 1, largestPixelCount);
}

std::optional<std::int64_t> fileSize(std::optional<std::int64_t> bytes)
{
    return bytes && *bytes >= 0 ? bytes : std::nullopt;
}

bool isDateTime(int year, int month, int day, int hour, int minute, int second)
{
    // The month is tested before the day, because daysInMonth may only be called with a valid
    // month.
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month)
           && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

std::optional<std::array<std::string_view, 19>> dateTimeCharacters(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::array<std::string_view, 19> characters;
    std::int32_t offset = 0;
    // Takes one code point at a time and not one byte, so a multi-byte separator counts as one
    // character and the digits after it stay at their indexes.
    for (std::string_view& character : characters) {
        if (offset >= length) {
            return std::nullopt;
        }
        const std::int32_t start = offset;
        U8_FWD_1(bytes, offset, length);
        character = text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(offset - start));
    }
    // The separators at 7, 13 and 16 are not compared, so "2019:06.01 12h34m56" passes.
    if ((characters[4] != ":" && characters[4] != "-") || (characters[10] != " " && characters[10] != "T")) {
        return std::nullopt;
    }
    const auto year = digitsAt(characters, 0, 4);
    const auto month = digitsAt(characters, 5, 2);
    const auto day = digitsAt(characters, 8, 2);
    const auto hour = digitsAt(characters, 11, 2);
    const auto minute = digitsAt(characters, 14, 2);
    const auto second = digitsAt(characters, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second
        || !isDateTime(*year, *month, *day, *hour, *minute, *second)) {
        return std::nullopt;
    }
    // The views point into text, so the caller must keep its characters alive while using them.
    return characters;
}

} // namespace corvel::ValueRanges
