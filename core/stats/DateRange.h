#pragma once

#include <optional>
#include <string>
#include <utility>

#include "platform/Hasher.h"
#include "stats/Month.h"
#include "stats/MonthHistogram.h"

namespace corvel {

/// A range of whole months. An absent end is open; both absent is all time.
struct DateRange {
    std::optional<Month> first;
    std::optional<Month> last;

    /// The SQL condition of a range and its two bound month texts, lower first.
    struct SqlClause {
        std::string sql;
        std::string lower;
        std::string upper;
    };

    /// The most months an over-time chart draws month by month.
    static constexpr std::int64_t monthAxisLimit = 24;

    /// The range fitted to the months that hold items; absent means all time.
    std::optional<DateRange> clamped(const MonthHistogram& histogram) const;
    /// The first and last month the range covers within the histogram; absent for an empty one.
    std::optional<std::pair<Month, Month>> bounds(const MonthHistogram& histogram) const;
    /// Whether the range is narrower than all time and spans at most `monthAxisLimit` months.
    bool fitsMonthAxis(const MonthHistogram& histogram) const;
    /// "(m.capture_month >= ? AND m.capture_month <= ?)" with the bounds, the upper one never later
    /// than December of the current year.
    SqlClause sqlClause() const;

    friend bool operator==(const DateRange&, const DateRange&) = default;
};

} // namespace corvel

template <> struct std::hash<corvel::DateRange> {
    std::size_t operator()(const corvel::DateRange& range) const noexcept
    {
        corvel::Hasher hasher;
        hasher.combine(range.first);
        hasher.combine(range.last);
        return static_cast<std::size_t>(hasher.finalize());
    }
};
