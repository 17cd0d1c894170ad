#pragma once

#include <cstdint>
#include <string>

namespace corvel {

/// Numbers written for people, in a locale's own form. An empty locale name means the process's
/// current locale; tests pass a fixed one.
namespace NumberText {

/// A count in the locale's integer form, with grouping separators ("1,234").
std::string count(std::int64_t value, const std::string& locale = {});

/// A share (0.12 for twelve per cent) in the locale's percent form with no fraction digits
/// ("12%"). A share that is not a number is written as 0.
std::string percent(double share, const std::string& locale = {});

/// A share in the locale's percent form with exactly one fraction digit ("12.3%"), halves rounded
/// to even. A share that is not a number is written as 0.
std::string percentOneDecimal(double share, const std::string& locale = {});

} // namespace NumberText
} // namespace corvel
