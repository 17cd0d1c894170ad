#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvel {

/// Numbers written for people, the one place where a count or a percentage becomes text for the
/// window and the share card alike. `locale` is a locale setting as the environment writes it
/// ("de_DE.UTF-8", "C", "POSIX") or a plain locale name ("de_DE"); empty means the process's own
/// (`processLocale`). The C and POSIX locales write numbers in the English forms ("1,234", "62%").
namespace NumberText {

/// The locale setting that decides how this process writes numbers, given the values of LC_ALL,
/// LC_NUMERIC and LANG (null when unset): the first of them that is set and not empty, in that
/// order, as the C library reads them; empty when none is.
std::string_view numericSetting(const char* lcAll, const char* lcNumeric, const char* lang);

/// The locale whose number forms a locale setting stands for: its language, script and region
/// without the character set and modifier ("de_DE.UTF-8" gives "de_DE"), and "en_US" for the C and
/// POSIX locales and for no setting at all.
std::string localeOf(std::string_view setting);

/// The locale of the process's environment, read once on first use: taken from the environment
/// rather than from whatever `setlocale` accepted, since ICU holds every locale's number forms
/// even where the C library has none generated.
const std::string& processLocale();

/// A count in the locale's integer form, with grouping separators ("1,234").
std::string count(std::int64_t value, std::string_view locale = {});

/// A share (0.12 for twelve per cent) in the locale's percent form with no fraction digits
/// ("12%"), halves rounded to even. A share that is not a number is written as 0.
std::string percent(double share, std::string_view locale = {});

/// A share in the locale's percent form with exactly one fraction digit ("12.3%"), halves rounded
/// to even. A share that is not a number is written as 0.
std::string percentOneDecimal(double share, std::string_view locale = {});

} // namespace NumberText
} // namespace corvel
