#pragma once

// What counting the statistics gives back: one record per kind of count, plain values that travel
// from the counting thread to the screen's model.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "readers/photos/ApplePhotosHeaderPass.h"
#include "stats/DateRange.h"
#include "stats/Dimension.h"
#include "stats/FilterSet.h"
#include "stats/GroupCount.h"
#include "stats/MonthHistogram.h"
#include "stats/SeriesOrder.h"
#include "stats/SplitCount.h"

namespace corvel {

using HeaderCoverage = ApplePhotosHeaderPass::Coverage;

/// One statistic's counts split by a second dimension.
struct SplitCounted {
    std::string split; ///< the split dimension's id
    std::string dimension; ///< the dimension the statistic's keys were counted by
    std::vector<SplitCount> counts;
    SeriesOrder order; ///< empty unless the split's rule is shared series

    friend bool operator==(const SplitCounted&, const SplitCounted&) = default;
};

/// One statistic's counts per year or month.
struct OverTimeCounted {
    std::string dimension; ///< the dimension the statistic's keys were counted by
    std::string time; ///< "year" or "month"
    std::vector<SplitCount> counts; ///< key × time key; absent time key for undated items
    std::vector<GroupCount> years; ///< the column totals

    friend bool operator==(const OverTimeCounted&, const OverTimeCounted&) = default;
};

/// A statistic's groups and the dimension they were counted by.
struct Counted {
    std::vector<GroupCount> groups;
    std::string dimension;

    friend bool operator==(const Counted&, const Counted&) = default;
};

/// What a count of one statistic reads: the dimension of its keys and the filters.
struct CountPlan {
    Dimension dimension;
    FilterSet filters;
};

/// An over-time read: the statistic's groups (the row totals) and the table.
struct OverTimeRead {
    Counted counted;
    OverTimeCounted overTime;
};

/// The first pass of a load: what the selected statistic needs.
struct QuickCounts {
    MonthHistogram histogram;
    Counted counted;
    std::optional<SplitCounted> split;
    std::optional<OverTimeCounted> overTime;
    /// Read here when the screen begins empty and counts from a snapshot, where it is cheap.
    std::optional<std::vector<std::string>> brandOrder;
    std::optional<DateRange> range;
    std::int64_t photoCount = 0;
    std::int64_t rangeCount = 0;

    friend bool operator==(const QuickCounts&, const QuickCounts&) = default;
};

/// The second pass of a load: everything else.
struct LoadedCounts {
    std::map<std::string, std::vector<GroupCount>> groups;
    std::map<std::string, std::string> countedBy;
    std::map<std::string, SplitCounted> splits;
    std::map<std::string, OverTimeCounted> overTimes;
    std::vector<GroupCount> allLenses;
    std::map<std::string, std::string> lensBrands;
    std::int64_t photoCount = 0;
    std::int64_t rangeCount = 0;
    std::vector<std::string> brandOrder;
    std::int64_t sourceCount = 0;
    bool sourcesFailed = false; ///< the list of sources could not be read
    std::optional<HeaderCoverage> coverage;
    std::optional<double> lensCropFactor;
    MonthHistogram histogram;
    std::optional<DateRange> range;

    friend bool operator==(const LoadedCounts&, const LoadedCounts&) = default;
};

/// A live refresh of the selected statistic while a scan adds items.
struct RefreshedCounts {
    std::optional<DateRange> range;
    Counted counted;
    std::optional<SplitCounted> split;
    std::optional<OverTimeCounted> overTime;
    std::int64_t photoCount = 0;
    std::int64_t rangeCount = 0;
    std::optional<HeaderCoverage> coverage;
    std::int64_t sourceCount = 0;
    bool sourcesFailed = false;
    MonthHistogram histogram;

    friend bool operator==(const RefreshedCounts&, const RefreshedCounts&) = default;
};

/// The focal lengths counted for a newly chosen lens, and that lens's crop factor.
struct LensCounted {
    Counted counted;
    std::optional<double> cropFactor;

    friend bool operator==(const LensCounted&, const LensCounted&) = default;
};

/// A recount of the selected statistic for a moved date range.
struct RecountedCounts {
    Counted counted;
    std::int64_t rangeCount = 0;
    std::optional<SplitCounted> split;
    std::optional<OverTimeCounted> overTime;

    friend bool operator==(const RecountedCounts&, const RecountedCounts&) = default;
};

} // namespace corvel
