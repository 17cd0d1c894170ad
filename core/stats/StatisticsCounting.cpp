/*
 * Counts what the statistics screen shows, in passes of different width: a quick one for the
 * selected statistic, a full one over all statistics, a live refresh, a recount and a count for a
 * lens. A pass that reads the month histogram does so first, because the chosen range is clamped
 * to it and the two together decide between a month and a year axis. A plan then fixes the
 * dimension and filters for each read, and the result carries the id of the dimension really
 * counted. Most reads swallow errors, while the two throwing functions pass them to the caller.
 */
#include "stats/StatisticsCounting.h"

#include <algorithm>
#include <future>
#include <utility>

#include "stats/Measure.h"
#include "store/MediaStore.h"

namespace corvel::StatisticsCounting {
namespace {

// A failing read counts as its empty value: the screen shows an empty chart, never an error.
template <typename Read, typename Value = std::invoke_result_t<Read>> Value orEmpty(Read&& read, Value fallback = {})
{
    // Only exceptions derived from std::exception are turned into the fallback. Left out, the
    // fallback is an empty list, a zero or an absent optional, depending on the type read.
    try {
        return read();
    } catch (const std::exception&) {
        return fallback;
    }
}

// Works on its own copy, so the caller's filters keep their lens.
FilterSet withoutLens(FilterSet filters)
{
    filters.lens.reset();
    return filters;
}

// Months need a range that fits the histogram's month axis; without a range the answer is false
// and time is counted in years.
bool countsByMonth(const FilterSet& filters, const MonthHistogram& histogram)
{
    return filters.dateRange && filters.dateRange->fitsMonthAxis(histogram);
}

std::int64_t wholeSum(const std::vector<GroupCount>& groups)
{
    std::int64_t sum = 0;
    for (const GroupCount& group : groups) {
        // Group values are doubles and the cast drops any fraction, so this suits item counts, not
        // measures with fractions.
        sum += static_cast<std::int64_t>(group.value);
    }
    return sum;
}

// Photos inside the filters' range; without a range, every photo counted.
std::int64_t rangeCount(const StatisticsReader& reader, const FilterSet& filters, std::int64_t photoCount)
{
    if (!filters.dateRange) {
        return photoCount;
    }
    // Adds up all year groups, the unknown one included. The lens is dropped, so choosing a lens
    // does not change this number.
    return wholeSum(
        orEmpty([&] { return reader.groupCounts(Dimension::year(), Measure::itemCount(), withoutLens(filters)); }));
}

// Clamping can itself return nothing, in which case the pass runs as if no range had been chosen.
std::optional<DateRange> fitted(const std::optional<DateRange>& chosen, const MonthHistogram& histogram)
{
    return chosen ? chosen->clamped(histogram) : std::nullopt;
}

// The dimension's id travels with the groups because the plan may count by something other than
// the statistic's own dimension, such as months in place of years.
Counted countGroups(const Statistic& statistic, const FilterSet& filters, const MonthHistogram& histogram,
    const StatisticsReader& reader)
{
    const CountPlan plan = countPlan(statistic, filters, histogram);
    return Counted{orEmpty([&] { return reader.groupCounts(plan.dimension, statistic.measure, plan.filters); }),
        plan.dimension.id};
}

// What an over-time table is counted by. The two dimensions are references and must outlive this
// object. `yearsFromCounts` tells whether the totals along the time axis can be summed from the
// table itself.
struct OverTimeAxes {
    const Dimension& counted;
    const Dimension& time;
    FilterSet filters;
    bool yearsFromCounts;
};

OverTimeAxes overTimeAxes(const Statistic& statistic, const FilterSet& filters, const MonthHistogram& histogram)
{
    const Dimension& counted = overTimeDimension(statistic, filters, histogram);
    const Dimension& time = countsByMonth(filters, histogram) ? Dimension::month() : yearsStatistic().dimension;
    // The table's own sums equal the time totals only if no item is left out by an inclusion
    // condition and the measure is the one the years use. Otherwise the totals need a read of
    // their own.
    const bool fromCounts = !counted.inclusion && statistic.measure == yearsStatistic().measure;
    OverTimeAxes axes{counted, time, filters, fromCounts};
    // Over-time counts cover all lenses, which matches overTimeDimension asking for the dimension
    // without a lens.
    axes.filters.lens.reset();
    return axes;
}

// The statistic whose keys are lens names, counted as the lens list is.
const Statistic& lensStatistic()
{
    // The search runs once and its result is kept. It relies on the list holding a statistic by
    // lens name.
    static const Statistic& lenses = *std::find_if(Statistic::all().begin(), Statistic::all().end(),
        [](const Statistic& statistic) { return statistic.dimension == Dimension::lensName(); });
    return lenses;
}

} // namespace

// Finds the time statistic by its year-gap flag, not by an id, and keeps the result. The list must
// hold one; its measure and dimension define the totals along the time axis.
const Statistic& yearsStatistic()
{
    static const Statistic& years = *std::find_if(Statistic::all().begin(), Statistic::all().end(),
        [](const Statistic& statistic) { return statistic.fillsYearGaps; });
    return years;
}

// Decides what a statistic is really counted by and with which filters. Reads of groups and splits
// both go through it, so their keys belong to the same dimension.
CountPlan countPlan(const Statistic& statistic, const FilterSet& filters, const MonthHistogram& histogram)
{
    FilterSet counted = filters;
    // The lens is removed before the dimension is chosen, so a lens that does not narrow this
    // statistic cannot change its dimension either.
    if (!statistic.traits.narrowsByLens) {
        counted.lens.reset();
    }
    if (statistic.fillsYearGaps && countsByMonth(filters, histogram)) {
        return CountPlan{Dimension::month(), std::move(counted)};
    }
    const Dimension& dimension = statistic.countedDimension(counted.lens);
    return CountPlan{dimension, std::move(counted)};
}

// Makes the same month-or-year choice as countPlan, but with no lens, since over-time tables
// ignore it.
const Dimension& overTimeDimension(
    const Statistic& statistic, const FilterSet& filters, const MonthHistogram& histogram)
{
    if (statistic.fillsYearGaps && countsByMonth(filters, histogram)) {
        return Dimension::month();
    }
    return statistic.countedDimension(std::nullopt);
}

// Does the work of readSplit without catching errors, for a caller that must tell a failed read
// from an empty one. It takes no kept order, so the series order always comes from the fresh
// counts.
SplitCounted throwingSplit(const Statistic& statistic, const Split& split, const FilterSet& filters,
    const MonthHistogram& histogram, const StatisticsReader& reader)
{
    const CountPlan plan = countPlan(statistic, filters, histogram);
    std::vector<SplitCount> counts
        = reader.splitCounts(plan.dimension, split.dimension, statistic.measure, plan.filters);
    // Must be settled before the counts are moved into the result. Under any rule other than
    // shared series the order stays default-made.
    SeriesOrder order;
    if (Split::ruleFor(statistic, split) == Split::Rule::sharedSeries) {
        order = SeriesOrder(counts);
    }
    return SplitCounted{split.dimension.id, plan.dimension.id, std::move(counts), std::move(order)};
}

SplitCounted readSplit(const Statistic& statistic, const Split& split, const FilterSet& filters,
    const MonthHistogram& histogram, const StatisticsReader& reader, const std::optional<SeriesOrder>& keptOrder)
{
    const CountPlan plan = countPlan(statistic, filters, histogram);
    std::vector<SplitCount> counts
        = orEmpty([&] { return reader.splitCounts(plan.dimension, split.dimension, statistic.measure, plan.filters); });
    SeriesOrder order;
    if (Split::ruleFor(statistic, split) == Split::Rule::sharedSeries) {
        // An order handed in wins over the fresh counts, so the series do not change places when
        // only the numbers have changed.
        order = keptOrder ? *keptOrder : SeriesOrder(counts);
    }
    return SplitCounted{split.dimension.id, plan.dimension.id, std::move(counts), std::move(order)};
}

// Reads the table of key by time and derives the statistic's plain groups from it, so the groups
// need no query of their own and agree with the table.
OverTimeRead readOverTime(const Statistic& statistic, const FilterSet& filters, const MonthHistogram& histogram,
    const StatisticsReader& reader)
{
    const OverTimeAxes axes = overTimeAxes(statistic, filters, histogram);
    OverTimeCounted table{axes.counted.id, axes.time.id, {}, {}};
    if (axes.yearsFromCounts) {
        table.counts
            = orEmpty([&] { return reader.splitCounts(axes.counted, axes.time, statistic.measure, axes.filters); });
        table.years = SplitCount::splitTotals(table.counts, axes.time);
    } else {
        // The time totals are read on another thread while this one reads the table. The future is
        // collected below, before the axes go out of scope.
        std::future<std::vector<GroupCount>> years
            = reader.groupCountsAsync(axes.time, yearsStatistic().measure, axes.filters);
        table.counts
            = orEmpty([&] { return reader.splitCounts(axes.counted, axes.time, statistic.measure, axes.filters); });
        // An error on the other thread is thrown again by get(), so it is caught here and leaves
        // the totals empty without touching the table.
        table.years = orEmpty([&] { return years.get(); });
    }
    // Summed before the table is moved into the result on the next line.
    Counted counted{SplitCount::keyTotals(table.counts, axes.counted), axes.counted.id};
    return OverTimeRead{std::move(counted), std::move(table)};
}

// The selected statistic's own counts, over time or as groups, and its split when one is chosen;
// `Counts` is any result with `counted`, `overTime` and `split`.
template <typename Counts>
void countSelected(Counts& counts, const Statistic& statistic, const std::optional<Split>& split, bool overTime,
    const FilterSet& filters, const MonthHistogram& histogram, const StatisticsReader& reader)
{
    // Without over time, `overTime` keeps whatever the result was created with. The split is read
    // in both cases.
    if (overTime) {
        OverTimeRead read = readOverTime(statistic, filters, histogram, reader);
        counts.counted = std::move(read.counted);
        counts.overTime = std::move(read.overTime);
    } else {
        counts.counted = countGroups(statistic, filters, histogram, reader);
    }
    if (split) {
        counts.split = readSplit(statistic, *split, filters, histogram, reader);
    }
}

// Gives the same table as readOverTime but reads one thing after the other on the calling thread
// and lets errors out. It leaves out the per-key totals.
OverTimeCounted throwingOverTime(const Statistic& statistic, const FilterSet& filters, const MonthHistogram& histogram,
    const StatisticsReader& reader)
{
    const OverTimeAxes axes = overTimeAxes(statistic, filters, histogram);
    OverTimeCounted table{axes.counted.id, axes.time.id, {}, {}};
    table.counts = reader.splitCounts(axes.counted, axes.time, statistic.measure, axes.filters);
    table.years = axes.yearsFromCounts ? SplitCount::splitTotals(table.counts, axes.time)
                                       : reader.groupCounts(axes.time, yearsStatistic().measure, axes.filters);
    return table;
}

// A selected source stands alone; otherwise the real sources are used. If their ids are absent the
// result is an empty set, so a caller cannot tell that from a selection with no sources.
std::set<std::int64_t> selectionSourceIds(const MediaStore& store, std::optional<std::int64_t> sourceId)
{
    if (sourceId) {
        return {*sourceId};
    }
    const FilterSet real = orEmpty([&] { return FilterSet::realSources(store, {MediaKind::photo}); });
    return real.sourceIds.value_or(std::set<std::int64_t>{});
}

// Absent ids mean every source in the store, while an empty set means none and gives 0.
std::int64_t countPhotos(const StatisticsReader& reader, const std::optional<std::set<std::int64_t>>& sourceIds)
{
    std::set<std::int64_t> ids;
    if (sourceIds) {
        ids = *sourceIds;
    } else {
        for (const SourceRecord& record : orEmpty([&] { return reader.store().sources(); })) {
            ids.insert(record.id);
        }
    }
    std::int64_t photos = 0;
    for (std::int64_t id : ids) {
        // Each source is read on its own, so a failure costs only that source's share: with 120
        // photos in one and a failing read in the other, the result is 120.
        photos += orEmpty([&] { return reader.itemCount(id, MediaKind::photo); }, std::int64_t{0});
    }
    return photos;
}

std::optional<HeaderCoverage> readHeaderCoverage(MediaStore& store, std::optional<std::int64_t> sourceId)
{
    const std::vector<SourceRecord> records = orEmpty([&] { return store.sources(); });
    const auto first = std::find_if(
        records.begin(), records.end(), [](const SourceRecord& record) { return record.kind == "applePhotos"; });
    // Coverage is reported only when all sources are shown or the selected one is this very
    // source.
    if (first == records.end() || (sourceId && first->id != *sourceId)) {
        return std::nullopt;
    }
    // Wrapped in an optional so that a failed read comes back as absent and not as a coverage of
    // zero.
    return orEmpty([&] { return std::optional<HeaderCoverage>(ApplePhotosHeaderPass::coverage(store, first->id)); });
}

// Returns nothing on an error, so that callers can tell a failed read from a store with no sources
// and set `sourcesFailed`.
std::optional<std::int64_t> sourceCount(const MediaStore& store)
{
    try {
        return static_cast<std::int64_t>(store.sources().size());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Counts the selected statistic and the numbers around it, without waiting for the other
// statistics. The range is fitted to the fresh histogram before anything that depends on it is
// counted.
QuickCounts quickCount(const LoadRequest& request)
{
    const StatisticsReader reader = request.snapshot.reader(*request.store, true);
    QuickCounts quick;
    quick.histogram = orEmpty([&] { return reader.monthHistogram(request.filters); });
    quick.range = fitted(request.chosenRange, quick.histogram);
    FilterSet pass = request.filters;
    pass.dateRange = quick.range;
    quick.photoCount = countPhotos(reader, pass.sourceIds);
    countSelected(quick, request.selected, request.split, request.overTime.contains(request.selected.id), pass,
        quick.histogram, reader);
    quick.rangeCount = rangeCount(reader, pass, quick.photoCount);
    // The brand order is an extra read, made only when the request began empty and has a snapshot.
    if (request.beganEmpty && !request.snapshot.isNone()) {
        quick.brandOrder = orEmpty([&] { return reader.brandOrder(); });
    }
    return quick;
}

std::vector<std::string> brandOrder(const LoadRequest& request)
{
    const StatisticsReader reader = request.snapshot.reader(*request.store, true);
    return orEmpty([&] { return reader.brandOrder(); });
}

LoadedCounts fullCount(const LoadRequest& request)
{
    MediaStore& store = *request.store;
    const StatisticsReader reader = request.snapshot.reader(store, true);
    const MonthHistogram histogram = orEmpty([&] { return reader.monthHistogram(request.filters); });
    const std::optional<DateRange> range = fitted(request.chosenRange, histogram);
    FilterSet pass = request.filters;
    pass.dateRange = range;

    // After a range change the carried-over result supplies the parts that do not depend on the
    // range. The per-statistic maps are emptied, so no count from the old range survives.
    LoadedCounts loaded = request.rangeChanged ? request.carryOver : LoadedCounts{};
    loaded.groups.clear();
    loaded.countedBy.clear();
    loaded.splits.clear();
    loaded.overTimes.clear();
    for (const Statistic& statistic : Statistic::all()) {
        // On a range change the selected statistic is left out, so the result has no entry for it
        // and the caller must take its counts from elsewhere.
        if (request.rangeChanged && statistic.id == request.selected.id) {
            continue;
        }
        if (request.overTime.contains(statistic.id)) {
            OverTimeRead read = readOverTime(statistic, pass, histogram, reader);
            loaded.groups[statistic.id] = std::move(read.counted.groups);
            loaded.countedBy[statistic.id] = read.counted.dimension;
            loaded.overTimes[statistic.id] = std::move(read.overTime);
        } else {
            Counted counted = countGroups(statistic, pass, histogram, reader);
            loaded.groups[statistic.id] = std::move(counted.groups);
            loaded.countedBy[statistic.id] = counted.dimension;
        }
        // A split is read for each counted statistic that has one stored, not just for the one on
        // screen.
        if (const auto split = request.storedSplits.find(statistic.id); split != request.storedSplits.end()) {
            loaded.splits[statistic.id] = readSplit(statistic, split->second, pass, histogram, reader);
        }
    }
    loaded.lensCropFactor = request.filters.lens
                                ? orEmpty([&] { return reader.lensCropFactor(*request.filters.lens, pass); })
                                : std::nullopt;
    loaded.photoCount = countPhotos(reader, pass.sourceIds);
    loaded.histogram = histogram;
    loaded.range = range;
    loaded.rangeCount = rangeCount(reader, pass, loaded.photoCount);
    // Everything below ignores the range, so the values from the carry-over still stand.
    if (request.rangeChanged) {
        return loaded;
    }
    // Lens list and lens brands cover all time and every lens, so narrowing the screen does not
    // shorten them.
    FilterSet allTime = withoutLens(request.filters);
    allTime.dateRange.reset();
    if (!range) {
        // Without a range the lens statistic has just counted the lens list.
        const auto lenses = loaded.groups.find(lensStatistic().id);
        // Copied, not moved, because the lens statistic still needs its groups.
        loaded.allLenses = lenses == loaded.groups.end() ? std::vector<GroupCount>{} : lenses->second;
    } else {
        loaded.allLenses
            = orEmpty([&] { return reader.groupCounts(Dimension::lensName(), Measure::itemCount(), allTime); });
    }
    loaded.lensBrands = orEmpty([&] { return reader.lensBrands(allTime); });
    loaded.brandOrder = orEmpty([&] { return reader.brandOrder(); });
    const std::optional<std::int64_t> sources = sourceCount(store);
    loaded.sourceCount = sources.value_or(0);
    loaded.sourcesFailed = !sources;
    loaded.coverage = readHeaderCoverage(store, request.sourceId);
    return loaded;
}

// Reads the histogram again and refits the range, since the stored data may have changed, then
// counts only the requested statistic along with the photo, range and source numbers.
RefreshedCounts liveCount(const SelectedRequest& request)
{
    MediaStore& store = *request.store;
    const StatisticsReader reader = request.snapshot.reader(store, false);
    RefreshedCounts refreshed;
    refreshed.histogram = orEmpty([&] { return reader.monthHistogram(request.filters); });
    refreshed.range = fitted(request.chosenRange, refreshed.histogram);
    FilterSet filters = request.filters;
    filters.dateRange = refreshed.range;
    countSelected(refreshed, request.statistic, request.split, request.overTime, filters, refreshed.histogram, reader);
    refreshed.photoCount = countPhotos(reader, filters.sourceIds);
    refreshed.rangeCount = rangeCount(reader, filters, refreshed.photoCount);
    refreshed.coverage = readHeaderCoverage(store, request.sourceId);
    const std::optional<std::int64_t> sources = sourceCount(store);
    refreshed.sourceCount = sources.value_or(0);
    refreshed.sourcesFailed = !sources;
    return refreshed;
}

// Counts one statistic again using the histogram, filters and photo count in the request, so none
// of these is read anew.
RecountedCounts recount(const SelectedRequest& request)
{
    const StatisticsReader reader = request.snapshot.reader(*request.store, false);
    RecountedCounts result;
    if (request.overTime) {
        OverTimeRead read = readOverTime(request.statistic, request.filters, request.histogram, reader);
        result.counted = std::move(read.counted);
        // The time totals already hold the items in range, which saves a read. They must be summed
        // before the table is moved out below.
        result.rangeCount = request.filters.dateRange ? wholeSum(read.overTime.years) : request.photoCount;
        result.overTime = std::move(read.overTime);
        return result;
    }
    if (request.split) {
        SplitCounted split = readSplit(
            request.statistic, *request.split, request.filters, request.histogram, reader, request.keptOrder);
        // Built from the same inputs as the plan inside readSplit, so the dimension matches the
        // keys of the split. Summing the split gives the plain groups without a second query, and
        // has to happen before the split is moved.
        const CountPlan plan = countPlan(request.statistic, request.filters, request.histogram);
        result.counted = Counted{SplitCount::keyTotals(split.counts, plan.dimension), plan.dimension.id};
        result.split = std::move(split);
    } else {
        result.counted = countGroups(request.statistic, request.filters, request.histogram, reader);
    }
    result.rangeCount = rangeCount(reader, request.filters, request.photoCount);
    return result;
}

// Counts one statistic for the given filters and, only when they name a lens, adds its crop
// factor. Each read fails on its own, so a missing factor still leaves the groups.
LensCounted lensCount(const Statistic& statistic, const FilterSet& filters, const MonthHistogram& histogram,
    const CountingSnapshot& snapshot, const MediaStore& store)
{
    const StatisticsReader reader = snapshot.reader(store, false);
    const CountPlan plan = countPlan(statistic, filters, histogram);
    LensCounted result;
    result.counted
        = Counted{orEmpty([&] { return reader.groupCounts(plan.dimension, statistic.measure, plan.filters); }),
            plan.dimension.id};
    if (filters.lens) {
        result.cropFactor = orEmpty([&] { return reader.lensCropFactor(*filters.lens, plan.filters); });
    }
    return result;
}

} // namespace corvel::StatisticsCounting
