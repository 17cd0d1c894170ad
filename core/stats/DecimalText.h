#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvel::DecimalText {

/// The whole text as a signed decimal integer: an optional "+" or "-", then digits only.
std::optional<std::int64_t> integer(std::string_view text);

/// `value` in plain decimal digits, a "-" before a negative one.
std::string format(std::int64_t value);

/// The whole text as a decimal floating-point number (an optional sign, no white space).
std::optional<double> number(std::string_view text);

} // namespace corvel::DecimalText
