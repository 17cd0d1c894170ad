#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>

namespace corvel {

/// A count for people, with the locale's grouping ("1,234").
QString countText(std::int64_t count, const QLocale& locale = QLocale());

/// A share (0.123 for 12.3 per cent) in the locale's percent form with exactly one fraction digit
/// ("12.3%"), halves to even.
QString shareText(double share, const QLocale& locale = QLocale());

} // namespace corvel
