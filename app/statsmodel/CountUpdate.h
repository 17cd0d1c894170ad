#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "stats/StatisticsCounts.h"

namespace corvel {

/// One count result as the counts store takes it, whatever count made it: every member that is
/// present replaces what is stored, every absent one leaves it. Each kind of result becomes one
/// through its maker here, so that the store has a single way of taking counts in.
struct CountUpdate {
    /// How the model stands towards the statistic whose counts land: the split stored for it, and
    /// whether it is drawn over time.
    struct Choices {
        std::optional<std::string> split;
        bool overTime = false;
    };

    /// The counts of one statistic.
    struct Entry {
        std::string statistic;
        std::optional<Counted> counted;
        /// Absent: the split counts on hand stay; else they are replaced, or removed when empty.
        std::optional<std::optional<SplitCounted>> split;
        /// Absent: the over-time table on hand stays; else it is replaced, or removed when empty.
        std::optional<std::optional<OverTimeCounted>> overTime;
        /// Counted for the live range: the statistic is no longer stale.
        bool fresh = false;
    };

    /// Every statistic's counts at once, replacing all of them.
    struct Tables {
        std::map<std::string, std::vector<GroupCount>> groups;
        std::map<std::string, std::string> countedBy;
        std::map<std::string, SplitCounted> splits;
        std::map<std::string, OverTimeCounted> overTimes;
    };

    std::optional<Entry> entry;
    std::optional<Tables> tables;
    std::optional<std::int64_t> photoCount;
    std::optional<std::int64_t> rangeCount;
    std::optional<std::int64_t> sourceCount;
    std::optional<bool> sourcesFailed;
    std::optional<std::optional<HeaderCoverage>> coverage;
    std::optional<MonthHistogram> histogram;
    std::optional<std::vector<std::string>> brandOrder;
    std::optional<std::map<std::string, std::string>> lensBrands;
    std::optional<std::vector<GroupCount>> lenses;
    std::optional<std::optional<double>> lensCropFactor;
    std::optional<std::optional<std::set<std::int64_t>>> sourceIds;
    /// The range the counts were made for: both the counted range and the live range.
    std::optional<std::optional<DateRange>> range;
    /// Every statistic was counted for the live range.
    bool allFresh = false;
    /// Shown moving from the counts on screen to these, over the model's count animation: a
    /// reload, a live refresh, split and over-time counts. A first load and the recounts while the
    /// range moves land at once.
    bool animated = false;

    /// The first pass of a load. `choices` is absent when the statistic's counts no longer fit the
    /// filters (the lens changed meanwhile): only the range and the totals land. A reload, one
    /// that finds counts on screen, is `animated`.
    static CountUpdate quick(const QuickCounts& quick, const std::optional<std::vector<std::string>>& brandOrder,
        const std::string& statistic, const std::optional<Choices>& choices, bool animated);
    /// The full pass of a load, whose tables the model has already fitted to its choices.
    static CountUpdate loaded(const LoadedCounts& loaded, bool lensChosen, bool animated);
    /// A recount of the statistic on screen for the range `range`.
    static CountUpdate recounted(const RecountedCounts& counted, const std::string& statistic, const Choices& choices,
        const std::optional<DateRange>& range);
    /// A live refresh of the statistic on screen, counted over the sources `sourceIds`.
    static CountUpdate refreshed(const RefreshedCounts& refreshed, const std::string& statistic, const Choices& choices,
        const std::set<std::int64_t>& sourceIds);
    /// The focal lengths for a newly chosen lens.
    static CountUpdate lens(const LensCounted& counted, const std::string& statistic);
    static CountUpdate split(const std::string& statistic, const SplitCounted& counts);
    static CountUpdate overTime(const std::string& statistic, const Counted& counted, const OverTimeCounted& table);
};

} // namespace corvel
