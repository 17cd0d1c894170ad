#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Hasher.h"
#include "stats/SeriesOrder.h"
#include "stats/Split.h"
#include "stats/SplitCount.h"
#include "stats/Statistic.h"
#include "stats/StatisticSummary.h"

namespace corvel {

/// Everything the chart, the ranked list, the legend and the picture card need to show a statistic
/// split by a second dimension: the series with their totals, each bar's segments, each list row's
/// largest split value, and the per-row counts behind them.
struct SplitSummary {
    /// Counts per split value; the absent value counts the items without one.
    using Cells = std::map<std::optional<std::string>, std::int64_t>;

    /// The series keys that stand for several values begin with NUL, so no store key equals them.
    static const std::string otherKey; ///< the smaller split values
    static const std::string unknownKey; ///< the items without a split value
    /// "\0rank" followed by `rank` in decimal: the ranked series of the `eachBarsOwn` rule.
    static std::string rankKey(int rank);
    /// "Most used", "Second", "Third", then "Fourth" for every later rank.
    static std::string rankLabel(int rank);

    struct Kind {
        enum class Case { named, ordered, other, unknown };
        Case kind = Case::other;
        int rank = 0; ///< for `named`: 0 first
        int step = 0; ///< for `ordered`: the position among `steps`
        int steps = 0; ///< for `ordered`

        static Kind named(int rank) { return Kind{Case::named, rank, 0, 0}; }
        static Kind ordered(int step, int steps) { return Kind{Case::ordered, 0, step, steps}; }
        static Kind other() { return Kind{Case::other, 0, 0, 0}; }
        static Kind unknown() { return Kind{Case::unknown, 0, 0, 0}; }

        friend bool operator==(const Kind&, const Kind&) = default;
        void hash(Hasher& hasher) const;
    };

    struct Series {
        std::string id; ///< a split value, or one of the series keys above
        Kind kind;
        std::string label; ///< legend text
        std::int64_t total = 0; ///< the sum of its segments over the chart's bars

        friend bool operator==(const Series&, const Series&) = default;
        void hash(Hasher& hasher) const;
    };

    struct Segment {
        std::string series; ///< the series' id
        Kind kind;
        std::optional<std::string> key; ///< the split value it stands for, where there is one
        std::string label;
        std::int64_t value = 0;

        friend bool operator==(const Segment&, const Segment&) = default;
        void hash(Hasher& hasher) const;
    };

    struct Mostly {
        std::optional<std::string> key; ///< absent when no item of the bar has a split value
        std::string label;
        std::int64_t value = 0;
        double share = 0; ///< of all the bar's items, those without a split value included

        friend bool operator==(const Mostly&, const Mostly&) = default;
        void hash(Hasher& hasher) const;
    };

    Split split;
    Split::Rule rule = Split::Rule::sharedSeries;
    std::vector<Series> series; ///< in legend order
    std::map<std::string, std::vector<Segment>> segments; ///< per chart bar, one per series
    std::map<std::string, Mostly> mostly; ///< per list row with counted items
    std::map<std::string, Cells> listCells; ///< per list key
    bool timeline = false; ///< bars are years, folded into "earlier"
    Statistic statistic;
    std::set<std::string> chartKeys;
    std::set<std::string> listKeys;

    /// Builds the summary of `statistic` (as shown, with its `summary`) split by `split`, from the
    /// split count rows and their series order.
    SplitSummary(const Statistic& statistic, const StatisticSummary& summary, const std::vector<SplitCount>& rows,
        const SeriesOrder& order, const Split& split);

    /// The segments of one chart bar; none for a key without a bar.
    std::vector<Segment> barSegments(std::string_view key) const;
    /// The segments of one list row.
    std::vector<Segment> rowSegments(std::string_view key) const;
    /// One segment per series summed over the bars of `keys` (a bar outside the list counts as the
    /// list's smaller-items row); a single chart bar's own segments unchanged.
    std::vector<Segment> mergedSegments(const std::vector<std::string>& keys) const;
    /// The largest split value over the list cells of `keys`.
    std::optional<Mostly> mostlyForKeys(const std::vector<std::string>& keys) const;
    /// The counted items have no value of the split at all.
    bool isAllUnknown() const;

    friend bool operator==(const SplitSummary&, const SplitSummary&) = default;
    void hash(Hasher& hasher) const;
    std::uint64_t hashValue() const;
};

} // namespace corvel

template <> struct std::hash<corvel::SplitSummary> {
    std::size_t operator()(const corvel::SplitSummary& summary) const noexcept
    {
        return static_cast<std::size_t>(summary.hashValue());
    }
};
