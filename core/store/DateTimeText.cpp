/*
 * Builds a date and time text field by field, padding each number with zeros on the left.
 */
#include "store/DateTimeText.h"

#include <algorithm>
#include <charconv>

namespace corvel {

namespace {

void appendNumber(std::string& text, long long value, int width)
{
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    // For 5 in width 2 one zero is added. A number wider than its field, such as 12345 in width 4,
    // gets none and is written whole, since the count is held at 0.
    text.append(static_cast<std::size_t>(std::max(0, width - static_cast<int>(end - buffer))), '0');
    text.append(buffer, end);
}

} // namespace

std::string dateTimeText(
    long long year, int month, int day, int hour, int minute, int second, char dateSeparator, char between)
{
    std::string text;
    appendNumber(text, year, 4);
    text += dateSeparator;
    appendNumber(text, month, 2);
    text += dateSeparator;
    appendNumber(text, day, 2);
    text += between;
    appendNumber(text, hour, 2);
    text += ':';
    appendNumber(text, minute, 2);
    text += ':';
    appendNumber(text, second, 2);
    return text;
}

} // namespace corvel
