/*
 * Splits an instant into a UTC calendar day and the time within it, and has `dateTimeText` write
 * both.
 */
#include "store/ImportTime.h"

#include "store/DateTimeText.h"

#include <algorithm>
#include <charconv>

namespace corvel {

std::string importTimeText(std::chrono::system_clock::time_point instant)
{
    using namespace std::chrono;
    // floor rounds towards the past, so half a second before 1970 gives 1969-12-31T23:59:59, and
    // the time left after taking off the day is never negative.
    const auto seconds = floor<std::chrono::seconds>(instant);
    const auto day = floor<days>(seconds);
    const year_month_day date{day};
    const hh_mm_ss time{seconds - day};
    std::string text
        = dateTimeText(static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day())), static_cast<int>(time.hours().count()),
            static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()));
    text += 'Z';
    return text;
}

std::string importTimeNow()
{
    return importTimeText(std::chrono::system_clock::now());
}

} // namespace corvel
