#pragma once

#include <functional>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "stats/Dimension.h"
#include "stats/FilterSet.h"
#include "stats/GroupCount.h"
#include "stats/Measure.h"
#include "stats/MonthHistogram.h"
#include "stats/SplitCount.h"
#include "stats/SqlQuery.h"

namespace corvel {

class DatabaseConnection;
class MediaStore;

/// The statistics engine's queries over the store's items. Holds no state: every query builds its
/// SQL afresh, reads through the store's reader connections and throws the database error.
class Statistics {
public:
    /// The SQL of one group count with every part of the filter applied. The unknown key groups NULL
    /// keys and sorts after every known key.
    static SqlQuery groupCountQuery(const Dimension& dimension, const Measure& measure, const FilterSet& filter);

    /// Runs a group-count query on a connection of a read the caller holds.
    static std::vector<GroupCount> fetchGroupCounts(
        DatabaseConnection& db, const SqlQuery& query, const Dimension& dimension);

    /// The group counts of `dimension`, ordered as the dimension asks.
    static std::vector<GroupCount> groupCounts(
        const Dimension& dimension, const Measure& measure, const FilterSet& filter, const MediaStore& store);

    /// `groupCounts` on a thread of its own, so that two counts can run at once.
    static std::future<std::vector<GroupCount>> groupCountsAsync(
        Dimension dimension, Measure measure, FilterSet filter, const MediaStore& store);

    /// The SQL of one split count: items per pair of bar key and split value, every part of the
    /// filter applied and the bar dimension's inclusion condition with it; no order.
    static SqlQuery splitCountQuery(
        const Dimension& bar, const Dimension& split, const Measure& measure, const FilterSet& filter);

    /// Runs a split-count query on a connection of a read the caller holds.
    static std::vector<SplitCount> fetchSplitCounts(
        DatabaseConnection& db, const SqlQuery& query, const Dimension& bar);

    /// The items per pair of bar key (the unknown key for items without one) and split value (absent
    /// for items without one), in no particular order.
    static std::vector<SplitCount> splitCounts(const Dimension& bar, const Dimension& split, const Measure& measure,
        const FilterSet& filter, const MediaStore& store);

    /// `splitCounts` on a thread of its own.
    static std::future<std::vector<SplitCount>> splitCountsAsync(
        Dimension bar, Dimension split, Measure measure, FilterSet filter, const MediaStore& store);

    /// Items per month for the date band; only the sources and media kinds of the filter apply.
    static MonthHistogram monthHistogram(const FilterSet& filter, const MediaStore& store);

    /// Brand keys by photo count over the real sources, or over every source when there is none.
    static std::vector<std::string> brandOrder(const MediaStore& store);
    /// The same over the source rows `sources`, with `brandCounts` giving the brand group counts of
    /// a filter: for callers that count elsewhere than the store's SQL.
    static std::vector<std::string> brandOrder(const std::vector<SourceRecord>& sources,
        const std::function<std::vector<GroupCount>(const FilterSet&)>& brandCounts);

    /// The brand with the most items for every cleaned lens name (ties to the brand first in text
    /// order); only the sources and date range of the filter apply.
    static std::map<std::string, std::string> lensBrands(const FilterSet& filter, const MediaStore& store);

    /// The median ratio of 35 mm equivalent to file focal length of one cleaned lens; absent when no
    /// item of the lens has both.
    static std::optional<double> lensCropFactor(
        const std::string& lens, const FilterSet& filter, const MediaStore& store);
};

} // namespace corvel
