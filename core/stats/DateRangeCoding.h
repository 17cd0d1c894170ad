#pragma once

#include <string>
#include <string_view>

#include "stats/DateRange.h"
#include "stats/Month.h"

namespace corvel::DateRangeCoding {

/// A month's coded form: its text form.
std::string encode(Month month);
/// The month of a coded text; throws `DecodingError` (not a month) when it does not parse.
Month decodeMonth(std::string_view text);

/// JSON of a range: an object with "first" and "last" present only for present ends, so all time
/// is the empty object.
std::string encode(const DateRange& range);
/// The range of JSON text as `encode` writes it, a missing member giving an open end. Throws
/// `DecodingError`.
DateRange decodeRange(std::string_view json);

} // namespace corvel::DateRangeCoding
