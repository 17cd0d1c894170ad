#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "stats/CountingSnapshot.h"
#include "stats/FilterSet.h"
#include "stats/MonthHistogram.h"
#include "stats/Split.h"
#include "stats/Statistic.h"
#include "stats/StatisticsCounts.h"

namespace corvel {

class MediaStore;

/// The statistics screen's counts, read synchronously on the calling thread from the statistics
/// snapshot, or through the store's reader connections when there is none. The caller picks the
/// thread (never an interface thread: a count may wait for the snapshot) and runs the independent
/// reads of one load, such as `quickCount` and `brandOrder`, side by side if it likes. Every read
/// that fails gives its empty value; only the `throwing` reads used by counting ahead let the error
/// through. A load's passes wait for a snapshot being made, which takes less time than the SQL
/// counts it replaces; a live refresh or a recount reads SQL until it is made.
namespace StatisticsCounting {

/// What one load noted before its passes started.
struct LoadRequest {
    MediaStore* store = nullptr;
    CountingSnapshot snapshot;
    std::optional<std::int64_t> sourceId;
    FilterSet filters;
    std::optional<DateRange> chosenRange;
    Statistic selected;
    std::optional<Split> split;
    std::set<std::string> overTime; ///< the statistics that will be drawn over time
    std::map<std::string, Split> storedSplits;
    bool beganEmpty = false;
    bool rangeChanged = false; ///< as passed on to the full pass
    LoadedCounts carryOver; ///< what a range change keeps from the model
};

/// What a live refresh or a range recount noted.
struct SelectedRequest {
    MediaStore* store = nullptr;
    CountingSnapshot snapshot;
    std::optional<std::int64_t> sourceId;
    FilterSet filters;
    std::optional<DateRange> chosenRange;
    Statistic statistic;
    std::optional<Split> split;
    bool overTime = false;
    MonthHistogram histogram;
    std::int64_t photoCount = 0;
    std::optional<SeriesOrder> keptOrder; ///< a drag keeps the series order of the counts on hand
};

CountPlan countPlan(const Statistic& statistic, const FilterSet& filters, const MonthHistogram& histogram);
/// The dimension an over-time table counts the statistic's keys by.
const Dimension& overTimeDimension(
    const Statistic& statistic, const FilterSet& filters, const MonthHistogram& histogram);
/// The statistic that fills year gaps: the years.
const Statistic& yearsStatistic();

SplitCounted readSplit(const Statistic& statistic, const Split& split, const FilterSet& filters,
    const MonthHistogram& histogram, const StatisticsReader& reader, const std::optional<SeriesOrder>& keptOrder = {});
/// The over-time table; the two reads run at once when the column totals cannot be summed.
OverTimeRead readOverTime(const Statistic& statistic, const FilterSet& filters, const MonthHistogram& histogram,
    const StatisticsReader& reader);

/// `readSplit` and the over-time table one read after another, throwing the store's error.
SplitCounted throwingSplit(const Statistic& statistic, const Split& split, const FilterSet& filters,
    const MonthHistogram& histogram, const StatisticsReader& reader);
OverTimeCounted throwingOverTime(const Statistic& statistic, const FilterSet& filters, const MonthHistogram& histogram,
    const StatisticsReader& reader);

/// The sources a selection counts: the one source, or every source but the sample library.
std::set<std::int64_t> selectionSourceIds(const MediaStore& store, std::optional<std::int64_t> sourceId);
/// Photos of the given sources, or of every stored source when none are given.
std::int64_t countPhotos(const StatisticsReader& reader, const std::optional<std::set<std::int64_t>>& sourceIds);
/// The first Apple Photos source's coverage, when the selection is all sources or that source.
std::optional<HeaderCoverage> readHeaderCoverage(MediaStore& store, std::optional<std::int64_t> sourceId);
/// The number of stored sources; absent when the list cannot be read.
std::optional<std::int64_t> sourceCount(const MediaStore& store);

/// The first pass of a load: the selected statistic and what the screen needs to draw it.
QuickCounts quickCount(const LoadRequest& request);
/// The brands in the order their colours are handed out, read once when a screen begins empty: by
/// `quickCount` itself when it may count from a snapshot, else here. Without a snapshot it reads
/// every item once, so it is worth running beside `quickCount`.
std::vector<std::string> brandOrder(const LoadRequest& request);
/// The second pass of a load: every other statistic, the lens list and the sources.
LoadedCounts fullCount(const LoadRequest& request);
/// The selected statistic again while a scan adds items, with the sources' state.
RefreshedCounts liveCount(const SelectedRequest& request);
/// The selected statistic for a moved date range.
RecountedCounts recount(const SelectedRequest& request);
/// The focal lengths narrowed by a newly chosen lens, and that lens's crop factor.
LensCounted lensCount(const Statistic& statistic, const FilterSet& filters, const MonthHistogram& histogram,
    const CountingSnapshot& snapshot, const MediaStore& store);
} // namespace StatisticsCounting
} // namespace corvel
