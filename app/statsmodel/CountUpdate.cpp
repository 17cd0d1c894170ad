/*
 * Translates each kind of count result into the one update form the store accepts. The makers
 * differ mainly in what they leave absent, because absence is what protects the stored values. For
 * split and over-time counts there are three cases: a bare nullopt in the entry keeps what is
 * stored, an empty result from a helper removes it, and a filled one replaces it.
 */
#include "statsmodel/CountUpdate.h"

#include <algorithm>
#include <iterator>

namespace corvel {
namespace {

/// Split counts that land only when they are of the split stored for the statistic.
std::optional<SplitCounted> ofStoredSplit(
    const std::optional<SplitCounted>& split, const std::optional<std::string>& stored)
{
    // The empty result is not the same as absent: put into an entry it becomes a present value
    // with nothing inside, and the store then removes the split counts on hand.
    return split && split->split == stored ? split : std::nullopt;
}

/// The over-time table is kept only for a statistic drawn over time.
std::optional<OverTimeCounted> ifDrawn(const std::optional<OverTimeCounted>& table, bool drawn)
{
    return drawn ? table : std::nullopt;
}

} // namespace

CountUpdate CountUpdate::quick(const QuickCounts& quick, const std::optional<std::vector<std::string>>& brandOrder,
    const std::string& statistic, const std::optional<Choices>& choices, bool animated)
{
    CountUpdate update;
    update.animated = animated;
    update.brandOrder = brandOrder ? brandOrder : quick.brandOrder;
    update.histogram = quick.histogram;
    update.range = quick.range;
    update.photoCount = quick.photoCount;
    update.rangeCount = quick.rangeCount;
    if (!choices) {
        return update;
    }
    // Marks only this statistic as fresh; the others stay stale until the full pass lands.
    Entry entry{statistic, quick.counted, std::nullopt, ifDrawn(quick.overTime, choices->overTime), true};
    // Split counts of another split than the one now stored leave the ones on hand alone.
    const std::optional<std::string> counted = quick.split ? std::optional(quick.split->split) : std::nullopt;
    // Two empty values also match: with no split stored and none counted, the entry carries an
    // empty split, which clears any leftover split counts.
    if (counted == choices->split) {
        entry.split = quick.split;
    }
    update.entry = std::move(entry);
    return update;
}

CountUpdate CountUpdate::loaded(const LoadedCounts& loaded, bool lensChosen, bool animated)
{
    CountUpdate update;
    update.animated = animated;
    update.tables = Tables{loaded.groups, loaded.countedBy, loaded.splits, loaded.overTimes};
    update.lensBrands = loaded.lensBrands;
    update.photoCount = loaded.photoCount;
    update.rangeCount = loaded.rangeCount;
    update.range = loaded.range;
    update.allFresh = true;
    update.sourceCount = loaded.sourceCount;
    update.sourcesFailed = loaded.sourcesFailed;
    update.coverage = loaded.coverage;
    update.brandOrder = loaded.brandOrder;
    update.histogram = loaded.histogram;
    std::vector<GroupCount> lenses;
    std::copy_if(loaded.allLenses.begin(), loaded.allLenses.end(), std::back_inserter(lenses),
        [](const GroupCount& lens) { return !lens.isUnknown; });
    update.lenses = std::move(lenses);
    // Without a chosen lens the member stays absent, so the stored crop factor is not touched.
    if (lensChosen) {
        update.lensCropFactor = loaded.lensCropFactor;
    }
    return update;
}

CountUpdate CountUpdate::recounted(const RecountedCounts& counted, const std::string& statistic, const Choices& choices,
    const std::optional<DateRange>& range)
{
    CountUpdate update;
    // Unlike the quick pass, counts of a split other than the stored one clear the split counts on
    // hand instead of leaving them.
    update.entry = Entry{statistic, counted.counted, ofStoredSplit(counted.split, choices.split),
        ifDrawn(counted.overTime, choices.overTime), true};
    update.rangeCount = counted.rangeCount;
    update.range = range;
    return update;
}

CountUpdate CountUpdate::refreshed(const RefreshedCounts& refreshed, const std::string& statistic,
    const Choices& choices, const std::set<std::int64_t>& sourceIds)
{
    CountUpdate update;
    // The last member is false, so a refresh replaces the counts without lifting a stale mark.
    update.entry = Entry{statistic, refreshed.counted, ofStoredSplit(refreshed.split, choices.split),
        ifDrawn(refreshed.overTime, choices.overTime), false};
    update.animated = true;
    update.sourceIds = sourceIds;
    update.range = refreshed.range;
    update.photoCount = refreshed.photoCount;
    update.rangeCount = refreshed.rangeCount;
    update.coverage = refreshed.coverage;
    update.sourceCount = refreshed.sourceCount;
    update.sourcesFailed = refreshed.sourcesFailed;
    update.histogram = refreshed.histogram;
    return update;
}

CountUpdate CountUpdate::lens(const LensCounted& counted, const std::string& statistic)
{
    CountUpdate update;
    // Only the groups are replaced: both bare nullopts keep the split and over-time counts, and
    // the stale mark stays too.
    update.entry = Entry{statistic, counted.counted, std::nullopt, std::nullopt, false};
    update.lensCropFactor = counted.cropFactor;
    return update;
}

CountUpdate CountUpdate::split(const std::string& statistic, const SplitCounted& counts)
{
    CountUpdate update;
    update.entry = Entry{statistic, std::nullopt, counts, std::nullopt, false};
    update.animated = true;
    return update;
}

CountUpdate CountUpdate::overTime(const std::string& statistic, const Counted& counted, const OverTimeCounted& table)
{
    CountUpdate update;
    // The groups travel with the table, so both land in one change, while the split counts are
    // left alone.
    update.entry = Entry{statistic, counted, std::nullopt, table, false};
    update.animated = true;
    return update;
}

} // namespace corvel
