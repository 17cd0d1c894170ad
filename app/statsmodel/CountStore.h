#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "stats/FilterSet.h"
#include "stats/MonthHistogram.h"
#include "stats/StatisticsCounts.h"
#include "statsmodel/CountUpdate.h"
#include "statsmodel/StatisticsFields.h"

namespace corvel {

/// Every count a statistics screen has on hand, with the filters they were counted under. Counts
/// come in one way, as a `CountUpdate`; each change says which fields it changed, so that the
/// model can tell its readers once. A whole new value changes a field only when it differs; a
/// change to one entry of a table always does.
class CountStore {
public:
    CountStore(std::int64_t photoCount, FilterSet filters);

    std::int64_t photoCount() const { return m_photoCount; }
    const FilterSet& filters() const { return m_filters; }
    const std::map<std::string, std::vector<GroupCount>>& groups() const { return m_groups; }
    const std::map<std::string, std::string>& countedBy() const { return m_countedBy; }
    const std::map<std::string, SplitCounted>& splitCounted() const { return m_splitCounted; }
    const std::map<std::string, OverTimeCounted>& overTimeCounted() const { return m_overTimeCounted; }
    const std::map<std::string, std::string>& lensBrands() const { return m_lensBrands; }
    const std::vector<std::string>& brandOrder() const { return m_brandOrder; }
    const MonthHistogram& histogram() const { return m_histogram; }
    std::int64_t rangeCount() const { return m_rangeCount; }
    const std::optional<DateRange>& countedRange() const { return m_countedRange; }
    const std::set<std::string>& staleForRange() const { return m_staleForRange; }
    std::int64_t sourceCount() const { return m_sourceCount; }
    bool sourcesReadFailed() const { return m_sourcesReadFailed; }
    const std::optional<HeaderCoverage>& headerCoverage() const { return m_headerCoverage; }
    const std::vector<GroupCount>& lenses() const { return m_lenses; }
    std::optional<double> lensCropFactor() const { return m_lensCropFactor; }

    /// The statistic's groups were counted by this dimension.
    bool countedBy(const std::string& statistic, const std::string& dimension) const;

    StatisticsFields apply(const CountUpdate& update);

    StatisticsFields setLens(const std::optional<std::string>& lens);
    /// A new live range: every statistic's counts predate it; without a range every photo is in it.
    StatisticsFields setRange(const std::optional<DateRange>& range);
    /// Gives up the statistic's split counts, as when its split changes.
    StatisticsFields dropSplit(const std::string& statistic);

private:
    StatisticsFields applyEntry(const CountUpdate::Entry& entry);

    std::int64_t m_photoCount;
    FilterSet m_filters;
    std::map<std::string, std::vector<GroupCount>> m_groups;
    std::map<std::string, std::string> m_countedBy;
    std::map<std::string, SplitCounted> m_splitCounted;
    std::map<std::string, OverTimeCounted> m_overTimeCounted;
    std::map<std::string, std::string> m_lensBrands;
    std::vector<std::string> m_brandOrder;
    MonthHistogram m_histogram;
    std::int64_t m_rangeCount;
    std::optional<DateRange> m_countedRange;
    std::set<std::string> m_staleForRange;
    std::int64_t m_sourceCount = 0;
    bool m_sourcesReadFailed = false;
    std::optional<HeaderCoverage> m_headerCoverage;
    std::vector<GroupCount> m_lenses;
    std::optional<double> m_lensCropFactor;
};

} // namespace corvel
