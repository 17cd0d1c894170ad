#include "stats/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <utility>

#include <unicode/locid.h>
#include <unicode/numberformatter.h>

namespace corvel::NumberText {
namespace {

using icu::number::LocalizedNumberFormatter;
using icu::number::NumberFormatter;

enum class Form { count, percent, percentOneDecimal };

// The C and POSIX locales name no language, and ICU reads them as a locale without digit grouping
// ("1880"): they stand for the English forms that every other text of the product is written in.
bool isPosixLocale(std::string_view name)
{
    return name.empty() || name == "C" || name == "POSIX";
}

LocalizedNumberFormatter made(Form form, const icu::Locale& locale)
{
    switch (form) {
    case Form::count:
        return NumberFormatter::withLocale(locale);
    case Form::percent:
    case Form::percentOneDecimal:
        return NumberFormatter::withLocale(locale)
            .unit(icu::NoUnit::percent())
            .scale(icu::number::Scale::powerOfTen(2))
            .precision(icu::number::Precision::fixedFraction(form == Form::percent ? 0 : 1));
    }
    return NumberFormatter::withLocale(locale);
}

/// Making a formatter costs far more than formatting with it, and long lists format thousands of
/// numbers: each thread keeps the ones it made, by form and locale.
const LocalizedNumberFormatter& formatter(Form form, std::string_view setting)
{
    thread_local std::map<std::pair<Form, std::string>, LocalizedNumberFormatter> kept;
    std::pair key{form, setting.empty() ? processLocale() : localeOf(setting)};
    auto found = kept.find(key);
    if (found == kept.end()) {
        const icu::Locale locale = icu::Locale::createFromName(key.second.c_str());
        found = kept.emplace(std::move(key), made(form, locale)).first;
    }
    return found->second;
}

// Plain digits, for the unlikely case that ICU cannot format at all.
std::string plainDigits(std::int64_t value)
{
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

std::string utf8(const icu::number::FormattedNumber& formatted, UErrorCode& status)
{
    std::string text;
    if (U_SUCCESS(status)) {
        formatted.toString(status).toUTF8String(text);
    }
    return text;
}

std::string percentWith(Form form, double share, std::string_view locale)
{
    if (std::isnan(share)) {
        share = 0;
    }
    UErrorCode status = U_ZERO_ERROR;
    const auto formatted = formatter(form, locale).formatDouble(share, status);
    std::string text = utf8(formatted, status);
    if (U_SUCCESS(status)) {
        return text;
    }
    const double scaled = std::isfinite(share) ? share * 100 : 0;
    if (form == Form::percent) {
        return plainDigits(std::llround(scaled)) + "%";
    }
    const std::int64_t tenths = std::llround(scaled * 10);
    const std::int64_t magnitude = tenths < 0 ? -tenths : tenths;
    return (tenths < 0 ? "-" : "") + plainDigits(magnitude / 10) + "." + plainDigits(magnitude % 10) + "%";
}

} // namespace

std::string_view numericSetting(const char* lcAll, const char* lcNumeric, const char* lang)
{
    for (const char* value : {lcAll, lcNumeric, lang}) {
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return {};
}

std::string localeOf(std::string_view setting)
{
    const std::string_view name = setting.substr(0, setting.find_first_of(".@"));
    return isPosixLocale(name) ? std::string("en_US") : std::string(name);
}

const std::string& processLocale()
{
    static const std::string locale
        = localeOf(numericSetting(std::getenv("LC_ALL"), std::getenv("LC_NUMERIC"), std::getenv("LANG")));
    return locale;
}

std::string count(std::int64_t value, std::string_view locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const auto formatted = formatter(Form::count, locale).formatInt(value, status);
    std::string text = utf8(formatted, status);
    return U_SUCCESS(status) ? text : plainDigits(value);
}

std::string percent(double share, std::string_view locale)
{
    return percentWith(Form::percent, share, locale);
}

std::string percentOneDecimal(double share, std::string_view locale)
{
    return percentWith(Form::percentOneDecimal, share, locale);
}

} // namespace corvel::NumberText
