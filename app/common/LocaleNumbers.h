#pragma once

#include <QString>

#include <cstdint>

namespace corvel {

/// The core's number text for Qt: every count and percentage the window shows goes through here or
/// through the core itself, so that the screen and the share card write one number alike.

/// A count with the locale's grouping ("1,234").
QString countText(std::int64_t count);

/// A share (0.62 for 62 per cent) as a whole percentage in the locale's form ("62%"), halves to
/// even.
QString percentText(double share);

/// A share (0.123 for 12.3 per cent) in the locale's percent form with exactly one fraction digit
/// ("12.3%"), halves to even.
QString shareText(double share);

} // namespace corvel
