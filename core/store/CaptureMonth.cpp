/*
 * Reduces a capture date text to its year and month by looking at fixed byte positions. An
 * unusable year makes the result absent, while an unusable month only becomes 01.
 */
#include "store/CaptureMonth.h"

namespace corvel {

namespace {

constexpr int firstYear = 1975;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int monthOf(std::string_view text)
{
    if (text.size() < 7) {
        return 1;
    }
    // Byte 4, the separator, is not examined, so "2024:05:01" and "2024-05-01" both give 5.
    const char tens = text[5];
    const char ones = text[6];
    if ((tens != '0' && tens != '1') || !isDigit(ones)) {
        return 1;
    }
    const int month = (tens - '0') * 10 + (ones - '0');
    // The digit checks still let through 00 and 13 to 19, which become 1 here.
    return month >= 1 && month <= 12 ? month : 1;
}

} // namespace

std::optional<std::string> captureMonth(const std::optional<std::string>& captureDate)
{
    if (!captureDate) {
        return std::nullopt;
    }
    return captureMonth(std::string_view(*captureDate));
}

std::optional<std::string> captureMonth(std::string_view text)
{
    if (text.size() < 4) {
        return std::nullopt;
    }
    int year = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        if (!isDigit(text[i])) {
            return std::nullopt;
        }
        year = year * 10 + (text[i] - '0');
    }
    if (year < firstYear) {
        return std::nullopt;
    }
    const int month = monthOf(text);
    std::string result = std::string(text.substr(0, 4)) + "-";
    result += static_cast<char>('0' + month / 10);
    result += static_cast<char>('0' + month % 10);
    return result;
}

} // namespace corvel
