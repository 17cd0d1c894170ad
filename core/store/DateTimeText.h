#pragma once

#include <string>

namespace corvel {

/// A date and time written with a four-digit year and two-digit fields: "2024-05-01T14:03:09" in
/// the item's form, or "2024:05:01 14:03:09" with Exif's separators. The fields are written as
/// given; callers check that they name a real date first.
std::string dateTimeText(
    long long year, int month, int day, int hour, int minute, int second, char dateSeparator = '-', char between = 'T');

} // namespace corvel
