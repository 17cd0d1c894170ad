/*
 * Builds a histogram from monthly counts and reads it back. `fromCounts` chooses the shown
 * stretch, `months` lists that stretch, and `count` looks up a month whether or not it lies
 * inside, so months without items read as 0.
 */
#include "stats/MonthHistogram.h"

#include "stats/StatisticSummary.h"

namespace corvel {

std::vector<Month> MonthHistogram::months() const
{
    std::vector<Month> result;
    if (!start || !end || *end < *start) {
        return result;
    }
    for (Month month = *start; month <= *end; month = month.advanced(1)) {
        result.push_back(month);
    }
    return result;
}

std::int64_t MonthHistogram::count(Month month) const
{
    const auto found = counts.find(month);
    return found == counts.end() ? 0 : found->second;
}

MonthHistogram MonthHistogram::fromCounts(std::map<Month, std::int64_t> counts, std::int64_t undated)
{
    MonthHistogram histogram;
    histogram.undated = undated;
    if (counts.empty()) {
        return histogram;
    }
    std::map<std::int64_t, std::int64_t> yearly;
    for (const auto& [month, count] : counts) {
        yearly[month.year()] += count;
    }
    const auto firstYear = StatisticSummary::firstShownYear({yearly.begin(), yearly.end()});
    // The fallback is evaluated even when a year was found, so it relies on the early return for
    // empty counts above.
    const Month start = Month::of(firstYear.value_or(counts.begin()->first.year()), 1);
    for (const auto& [month, count] : counts) {
        if (month < start) {
            histogram.earlier += count;
        }
    }
    histogram.start = start;
    // The map is ordered, so its last key is the latest month; it must be read before the map is
    // moved away.
    histogram.end = counts.rbegin()->first;
    histogram.counts = std::move(counts);
    return histogram;
}

} // namespace corvel
