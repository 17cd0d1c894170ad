#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stats/GroupCount.h"
#include "stats/Split.h"
#include "stats/SplitSummary.h"
#include "stats/Statistic.h"

namespace corvel {

/// The three ways the counts of each chart bar by split value (its bar cells) become series and,
/// for every bar, one segment per series; and the largest split value of one bar.
namespace SplitSeriesRules {

using BarCells = std::map<std::string, SplitSummary::Cells>;

struct Result {
    std::vector<SplitSummary::Series> series; ///< in legend order
    std::map<std::string, std::vector<SplitSummary::Segment>> segments; ///< per chart bar key
};

/// The same few split values for every bar: the four largest overall, then the other and unknown
/// series where they have items.
Result sharedSeries(const std::vector<std::string>& barKeys, const BarCells& cells, const Split& split,
    const std::vector<GroupCount>& orderValues, std::int64_t orderUnknown);

/// Each bar ranks its own split values; the series are the ranks.
Result eachBarsOwn(
    const std::vector<std::string>& barKeys, const BarCells& cells, const Split& split, const Statistic& statistic);

/// One series per step of the split dimension's fixed order (the focal ranges).
Result ordered(const std::vector<std::string>& barKeys, const BarCells& cells, const Split& split);

/// The largest split value of one bar or list row; none when it has no items.
std::optional<SplitSummary::Mostly> mostlyOfBar(
    const SplitSummary::Cells& cells, const Split& split, std::string_view barKey, const Statistic& statistic);

/// The label of a split value in one bar: a phone's own lens is named by its role alone.
std::string segmentLabel(
    std::string_view value, const Split& split, std::string_view barKey, const Statistic& statistic);

/// The cells with a split value and a count above 0, larger count first, ties by value bytes.
std::vector<std::pair<std::string, std::int64_t>> ranked(const SplitSummary::Cells& cells);

} // namespace SplitSeriesRules
} // namespace corvel
