/*
 * Merges count results into the stored fields and reports which fields changed. Each step returns
 * its own flags and the caller joins them, so one call yields one combined answer however many
 * fields it touched. Choosing a range marks the statistics stale while their old counts stay on
 * hand; later updates replace the counts and lift the marks, one statistic at a time or all
 * together.
 */
#include "statsmodel/CountStore.h"

#include "stats/Statistic.h"

namespace corvel {
namespace {

/// Stores a whole new value; the field changed only when the value differs.
template <typename T> StatisticsFields assign(T& field, const T& value, StatisticsField which)
{
    if (field == value) {
        return {};
    }
    field = value;
    return which;
}

/// `assign` for the members of an update that may be absent.
template <typename T> StatisticsFields assign(T& field, const std::optional<T>& value, StatisticsField which)
{
    // Where the field is itself an optional, such as the crop factor, the update wraps it twice:
    // an absent outer value leaves the field alone, while a present outer value that is empty
    // inside clears it.
    return value ? assign(field, *value, which) : StatisticsFields();
}

/// Sets or removes one entry of a table: always a change.
template <typename Table, typename Value>
StatisticsFields replaceEntry(
    Table& table, const std::string& key, const std::optional<Value>& value, StatisticsField which)
{
    // An empty value removes the entry. Erasing a key that is not there is harmless, but the field
    // is still reported as changed.
    if (value) {
        table[key] = *value;
    } else {
        table.erase(key);
    }
    return which;
}

} // namespace

CountStore::CountStore(std::int64_t photoCount, FilterSet filters)
    : m_photoCount(photoCount)
    , m_filters(std::move(filters))
    , m_rangeCount(photoCount)
{ }

bool CountStore::countedBy(const std::string& statistic, const std::string& dimension) const
{
    const auto found = m_countedBy.find(statistic);
    return found != m_countedBy.end() && found->second == dimension;
}

StatisticsFields CountStore::apply(const CountUpdate& update)
{
    StatisticsFields changed;
    // Whole tables go in before the single entry, so an entry in the same update lands on top of
    // them.
    if (update.tables) {
        changed |= assign(m_groups, update.tables->groups, StatisticsField::groups);
        changed |= assign(m_countedBy, update.tables->countedBy, StatisticsField::countedBy);
        changed |= assign(m_splitCounted, update.tables->splits, StatisticsField::splitCounted);
        changed |= assign(m_overTimeCounted, update.tables->overTimes, StatisticsField::overTimeCounted);
    }
    if (update.entry) {
        changed |= applyEntry(*update.entry);
    }
    if (update.allFresh) {
        changed |= assign(m_staleForRange, std::set<std::string>{}, StatisticsField::staleForRange);
    }
    changed |= assign(m_lensBrands, update.lensBrands, StatisticsField::lensBrands);
    changed |= assign(m_brandOrder, update.brandOrder, StatisticsField::brandOrder);
    changed |= assign(m_histogram, update.histogram, StatisticsField::histogram);
    changed |= assign(m_photoCount, update.photoCount, StatisticsField::photoCount);
    changed |= assign(m_rangeCount, update.rangeCount, StatisticsField::rangeCount);
    changed |= assign(m_sourceCount, update.sourceCount, StatisticsField::sourceCount);
    changed |= assign(m_sourcesReadFailed, update.sourcesFailed, StatisticsField::sourcesReadFailed);
    changed |= assign(m_headerCoverage, update.coverage, StatisticsField::headerCoverage);
    changed |= assign(m_lenses, update.lenses, StatisticsField::lenses);
    changed |= assign(m_lensCropFactor, update.lensCropFactor, StatisticsField::lensCropFactor);
    changed |= assign(m_countedRange, update.range, StatisticsField::countedRange);
    // Range and sources are put into a copy first, so that both are compared and reported as one
    // change of the filters. The lens carries over from the stored filters. The update's range
    // becomes the live one here, so counts made for a range since replaced would bring that range
    // back.
    FilterSet filters = m_filters;
    if (update.range) {
        filters.dateRange = *update.range;
    }
    if (update.sourceIds) {
        filters.sourceIds = *update.sourceIds;
    }
    changed |= assign(m_filters, filters, StatisticsField::filters);
    return changed;
}

StatisticsFields CountStore::applyEntry(const CountUpdate::Entry& entry)
{
    StatisticsFields changed;
    // Groups and their dimension are written together, since countedBy answers for the groups on
    // hand.
    if (entry.counted) {
        m_groups[entry.statistic] = entry.counted->groups;
        m_countedBy[entry.statistic] = entry.counted->dimension;
        changed |= StatisticsField::groups | StatisticsField::countedBy;
    }
    if (entry.split) {
        changed |= replaceEntry(m_splitCounted, entry.statistic, *entry.split, StatisticsField::splitCounted);
    }
    if (entry.overTime) {
        changed |= replaceEntry(m_overTimeCounted, entry.statistic, *entry.overTime, StatisticsField::overTimeCounted);
    }
    if (entry.fresh) {
        m_staleForRange.erase(entry.statistic);
        changed |= StatisticsField::staleForRange;
    }
    return changed;
}

// Changes the filter alone: the counts on hand and their stale marks stay as they are until an
// update arrives.
StatisticsFields CountStore::setLens(const std::optional<std::string>& lens)
{
    if (m_filters.lens == lens) {
        return {};
    }
    m_filters.lens = lens;
    return StatisticsField::filters;
}

StatisticsFields CountStore::setRange(const std::optional<DateRange>& range)
{
    if (m_filters.dateRange == range) {
        return {};
    }
    m_filters.dateRange = range;
    StatisticsFields changed = StatisticsField::filters;
    // The full set is compared with the stored one, so a second range chosen before any recount
    // reports only the filters as changed.
    std::set<std::string> stale;
    for (const Statistic& statistic : Statistic::all()) {
        stale.insert(statistic.id);
    }
    changed |= assign(m_staleForRange, stale, StatisticsField::staleForRange);
    // No recount is needed to know these: with 500 photos and 120 in the old range, the range
    // count goes straight back to 500. For a new range, both values keep describing the old one
    // until an update lands.
    if (!range) {
        changed |= assign(m_rangeCount, m_photoCount, StatisticsField::rangeCount);
        changed |= assign(m_countedRange, std::optional<DateRange>{}, StatisticsField::countedRange);
    }
    return changed;
}

StatisticsFields CountStore::dropSplit(const std::string& statistic)
{
    return m_splitCounted.erase(statistic) > 0 ? StatisticsFields(StatisticsField::splitCounted) : StatisticsFields();
}

} // namespace corvel
