#include "stats/MonthHistogram.h"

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

} // namespace corvel
