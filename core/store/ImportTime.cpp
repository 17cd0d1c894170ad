#include "store/ImportTime.h"

#include <algorithm>
#include <charconv>

namespace corvel {

namespace {

void appendNumber(std::string& text, long long value, int width)
{
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    const auto length = static_cast<int>(end - buffer);
    text.append(static_cast<std::size_t>(std::max(0, width - length)), '0');
    text.append(buffer, end);
}

} // namespace

std::string importTimeText(std::chrono::system_clock::time_point instant)
{
    using namespace std::chrono;
    const auto seconds = floor<std::chrono::seconds>(instant);
    const auto day = floor<days>(seconds);
    const year_month_day date{day};
    const hh_mm_ss time{seconds - day};
    std::string text;
    appendNumber(text, static_cast<int>(date.year()), 4);
    text += '-';
    appendNumber(text, static_cast<unsigned>(date.month()), 2);
    text += '-';
    appendNumber(text, static_cast<unsigned>(date.day()), 2);
    text += 'T';
    appendNumber(text, time.hours().count(), 2);
    text += ':';
    appendNumber(text, time.minutes().count(), 2);
    text += ':';
    appendNumber(text, time.seconds().count(), 2);
    text += 'Z';
    return text;
}

std::string importTimeNow()
{
    return importTimeText(std::chrono::system_clock::now());
}

} // namespace corvel
