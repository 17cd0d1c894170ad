/*
 * Routes the statistics reads to one of two places: the in-memory snapshot when one was given and
 * can answer, or the SQL of `Statistics` and the store. The grouped reads ask the snapshot anew
 * for each request whether it can serve that dimension, measure and filter, while the month
 * histogram and the item counts use it whenever it exists. Callers see no difference in how they
 * call, only in how long it takes.
 */
#include "stats/StatisticsReader.h"

#include "stats/Statistics.h"
#include "store/MediaStore.h"

namespace corvel {

// The store is kept by reference, so it must outlive this reader and its copies; the snapshot is
// shared.
StatisticsReader::StatisticsReader(const MediaStore& store, std::shared_ptr<const StatisticsSnapshot> snapshot)
    : m_store(store)
    , m_snapshot(std::move(snapshot))
{ }

const StatisticsSnapshot* StatisticsReader::answering(
    const Dimension& dimension, const Measure& measure, const FilterSet& filter) const
{
    // The plain pointer stays valid while this reader holds its share of the snapshot.
    return m_snapshot && m_snapshot->counts(dimension, measure, filter) ? m_snapshot.get() : nullptr;
}

std::vector<GroupCount> StatisticsReader::groupCounts(
    const Dimension& dimension, const Measure& measure, const FilterSet& filter) const
{
    if (const StatisticsSnapshot* snapshot = answering(dimension, measure, filter)) {
        return dimension.orderCounts(snapshot->groupCounts(dimension, filter));
    }
    return Statistics::groupCounts(dimension, measure, filter, m_store);
}

std::future<std::vector<GroupCount>> StatisticsReader::groupCountsAsync(
    const Dimension& dimension, const Measure& measure, const FilterSet& filter) const
{
    if (answering(dimension, measure, filter) != nullptr) {
        // Deferred, so the count runs on the thread that asks the future for its result. The
        // copied reader keeps the snapshot alive until then, and its `groupCounts` decides again,
        // so it can still fall back to SQL.
        return std::async(std::launch::deferred,
            [reader = *this, dimension, measure, filter] { return reader.groupCounts(dimension, measure, filter); });
    }
    return Statistics::groupCountsAsync(dimension, measure, filter, m_store);
}

std::vector<SplitCount> StatisticsReader::splitCounts(
    const Dimension& bar, const Dimension& split, const Measure& measure, const FilterSet& filter) const
{
    // Both dimensions must be answerable; if either is not, the whole table comes from SQL.
    if (const StatisticsSnapshot* snapshot = answering(bar, measure, filter);
        snapshot != nullptr && snapshot->counts(split, measure, filter)) {
        return snapshot->splitCounts(bar, split, filter);
    }
    return Statistics::splitCounts(bar, split, measure, filter, m_store);
}

MonthHistogram StatisticsReader::monthHistogram(const FilterSet& filter) const
{
    return m_snapshot ? m_snapshot->monthHistogram(filter) : Statistics::monthHistogram(filter, m_store);
}

std::vector<std::string> StatisticsReader::brandOrder() const
{
    // The snapshot's sources are those its counts were read with.
    return Statistics::brandOrder(m_snapshot ? m_snapshot->sources() : m_store.sources(),
        [this](const FilterSet& filter) { return groupCounts(Dimension::brand(), Measure::itemCount(), filter); });
}

std::map<std::string, std::string> StatisticsReader::lensBrands(const FilterSet& filter) const
{
    // The lens reads depend on a condition of their own and not on `answering`, as they take no
    // dimension or measure.
    if (m_snapshot && m_snapshot->countsLenses()) {
        return m_snapshot->lensBrands(filter);
    }
    return Statistics::lensBrands(filter, m_store);
}

std::optional<double> StatisticsReader::lensCropFactor(const std::string& lens, const FilterSet& filter) const
{
    if (m_snapshot && m_snapshot->countsLenses()) {
        return m_snapshot->lensCropFactor(lens, filter);
    }
    return Statistics::lensCropFactor(lens, filter, m_store);
}

std::int64_t StatisticsReader::itemCount(std::int64_t sourceId, MediaKind kind) const
{
    return m_snapshot ? m_snapshot->itemCount(sourceId, kind) : m_store.itemCount(sourceId, kind);
}

} // namespace corvel
