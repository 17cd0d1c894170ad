#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvel {

/// The year and month ("2024-05") of a capture date text, by its bytes: the in-process twin of
/// `MediaStore::captureMonthExpression`. Absent when the first four bytes are not a year of 1975
/// or later; the month falls back to 01 when bytes 6 and 7 are not a month.
std::optional<std::string> captureMonth(const std::optional<std::string>& captureDate);
std::optional<std::string> captureMonth(std::string_view captureDate);

} // namespace corvel
