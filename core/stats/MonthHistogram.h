#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/Hasher.h"
#include "stats/Month.h"

namespace corvel {

/// Items per month, as the date band draws them. `start` (a January) and `end` (the latest month
/// with items) are both present or both absent; `counts` may hold months before `start`, whose sum
/// is `earlier`.
struct MonthHistogram {
    std::map<Month, std::int64_t> counts;
    std::optional<Month> start;
    std::optional<Month> end;
    std::int64_t earlier = 0;
    std::int64_t undated = 0;

    /// Every month from `start` through `end`; empty when either is absent or `end` is earlier.
    std::vector<Month> months() const;
    /// The items of `month`, or 0.
    std::int64_t count(Month month) const;
    bool isEmpty() const noexcept { return !start.has_value(); }

    /// The histogram of items counted per month, with `undated` items besides: it starts in January
    /// of the first shown year (`StatisticSummary::firstShownYear`, else the earliest month's).
    static MonthHistogram fromCounts(std::map<Month, std::int64_t> counts, std::int64_t undated);

    friend bool operator==(const MonthHistogram&, const MonthHistogram&) = default;
};

} // namespace corvel

template <> struct std::hash<corvel::MonthHistogram> {
    std::size_t operator()(const corvel::MonthHistogram& histogram) const noexcept
    {
        corvel::Hasher hasher;
        for (const auto& [month, count] : histogram.counts) {
            hasher.combine(month);
            hasher.combine(count);
        }
        hasher.combine(histogram.start);
        hasher.combine(histogram.end);
        hasher.combine(histogram.earlier);
        hasher.combine(histogram.undated);
        return static_cast<std::size_t>(hasher.finalize());
    }
};
