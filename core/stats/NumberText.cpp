#include "stats/NumberText.h"

#include <charconv>
#include <cmath>

#include <unicode/locid.h>
#include <unicode/numberformatter.h>

namespace corvel::NumberText {
namespace {

icu::Locale localeNamed(const std::string& name)
{
    return name.empty() ? icu::Locale::getDefault() : icu::Locale::createFromName(name.c_str());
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

} // namespace

std::string count(std::int64_t value, const std::string& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const auto formatted = icu::number::NumberFormatter::withLocale(localeNamed(locale)).formatInt(value, status);
    std::string text = utf8(formatted, status);
    return U_SUCCESS(status) ? text : plainDigits(value);
}

std::string percent(double share, const std::string& locale)
{
    if (std::isnan(share)) {
        share = 0;
    }
    UErrorCode status = U_ZERO_ERROR;
    const auto formatted = icu::number::NumberFormatter::withLocale(localeNamed(locale))
                               .unit(icu::NoUnit::percent())
                               .scale(icu::number::Scale::powerOfTen(2))
                               .precision(icu::number::Precision::integer())
                               .formatDouble(share, status);
    std::string text = utf8(formatted, status);
    if (U_SUCCESS(status)) {
        return text;
    }
    return plainDigits(std::isfinite(share) ? std::llround(share * 100) : 0) + "%";
}

} // namespace corvel::NumberText
