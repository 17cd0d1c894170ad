#pragma once

#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "stats/Dimension.h"
#include "stats/FilterSet.h"
#include "stats/GroupCount.h"
#include "stats/Measure.h"
#include "stats/MonthHistogram.h"
#include "stats/SplitCount.h"
#include "stats/StatisticsSnapshot.h"

namespace corvel {

class MediaStore;

/// Where the statistics' counts come from: the in-memory snapshot of the store when there is one
/// and it can answer, the store's SQL (`Statistics`) otherwise. Either way the results are the same;
/// the snapshot only answers in a few milliseconds what SQL answers in a full pass over the items.
/// A snapshot must have been made from the same store, for the data the caller means to count.
class StatisticsReader {
public:
    explicit StatisticsReader(const MediaStore& store, std::shared_ptr<const StatisticsSnapshot> snapshot = {});

    const MediaStore& store() const { return m_store; }
    const std::shared_ptr<const StatisticsSnapshot>& snapshot() const { return m_snapshot; }

    /// As `Statistics::groupCounts`; throws the database error.
    std::vector<GroupCount> groupCounts(
        const Dimension& dimension, const Measure& measure, const FilterSet& filter) const;
    /// `groupCounts` on a thread of its own when it reads SQL, so that two counts run at once.
    std::future<std::vector<GroupCount>> groupCountsAsync(
        const Dimension& dimension, const Measure& measure, const FilterSet& filter) const;
    /// As `Statistics::splitCounts`.
    std::vector<SplitCount> splitCounts(
        const Dimension& bar, const Dimension& split, const Measure& measure, const FilterSet& filter) const;
    /// As `Statistics::monthHistogram`.
    MonthHistogram monthHistogram(const FilterSet& filter) const;
    /// As `Statistics::brandOrder`.
    std::vector<std::string> brandOrder() const;
    /// As `Statistics::lensBrands`.
    std::map<std::string, std::string> lensBrands(const FilterSet& filter) const;
    /// As `Statistics::lensCropFactor`.
    std::optional<double> lensCropFactor(const std::string& lens, const FilterSet& filter) const;
    /// As `MediaStore::itemCount`.
    std::int64_t itemCount(std::int64_t sourceId, MediaKind kind) const;

private:
    const StatisticsSnapshot* answering(
        const Dimension& dimension, const Measure& measure, const FilterSet& filter) const;

    const MediaStore& m_store;
    std::shared_ptr<const StatisticsSnapshot> m_snapshot;
};

} // namespace corvel
