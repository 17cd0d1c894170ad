// Counting ahead: while the screen is idle, the other splits and the over-time table of the
// statistic on screen are counted in the background, one task at a time.
#include <QThreadPool>

#include <atomic>

#include "common/Background.h"
#include "statsmodel/StatisticsModel.h"

namespace corvel {

// One run of work ahead, shared by the model and the worker, so the flag outlives whichever lets
// go first. It is atomic because the model sets it while the worker reads it.
struct StatisticsModel::AheadTask {
    std::atomic<bool> cancelled{false};
};

// A count that is already running is not interrupted: the flag is looked at between counts, and
// the raised serial makes a result that still arrives be refused. Everything kept ahead is dropped
// too.
void StatisticsModel::cancelAhead()
{
    if (m_aheadTask) {
        m_aheadTask->cancelled = true;
        m_aheadTask.reset();
    }
    ++m_aheadSerial;
    m_ahead.clear();
    m_aheadOverTime.reset();
    m_aheadStatistic.reset();
    m_aheadFilters.reset();
}

void StatisticsModel::countAhead()
{
    const Statistic statistic = m_selected;
    if (!m_countsAhead || !m_isOnScreen || m_dragging || m_fullLoadRunning || m_isPartial) {
        return;
    }
    if (m_scanInProgress || m_aheadTask) {
        return;
    }
    const auto countedBy = m_counts.countedBy().find(statistic.id);
    if (!m_counts.groups().contains(statistic.id) || countedBy == m_counts.countedBy().end()
        || m_counts.staleForRange().contains(statistic.id)) {
        return;
    }
    const std::optional<Split> chosen = split(statistic);
    const auto counted = m_counts.splitCounted().find(statistic.id);
    // The split on screen goes first: until its own counts are in, nothing is counted ahead.
    if (chosen && (counted == m_counts.splitCounted().end() || counted->second.split != chosen->dimension.id)) {
        return;
    }
    // Counts kept ahead hold for one statistic under one set of filters. When either differs they
    // are dropped, and the new pair is noted for the later checks to compare against.
    if (m_aheadStatistic != statistic.id || m_aheadFilters != m_counts.filters()) {
        m_ahead.clear();
        m_aheadOverTime.reset();
        m_aheadStatistic = statistic.id;
        m_aheadFilters = m_counts.filters();
    }
    if (counted != m_counts.splitCounted().end() && counted->second.dimension == countedBy->second) {
        m_ahead.try_emplace(counted->second.split, counted->second);
    }
    const auto overTime = m_counts.overTimeCounted().find(statistic.id);
    // Reused only if the counts on hand were made for the range now filtered, and by the same
    // dimension.
    if (!m_aheadOverTime && overTime != m_counts.overTimeCounted().end()
        && overTime->second.dimension == countedBy->second && m_counts.countedRange() == m_counts.filters().dateRange) {
        m_aheadOverTime = overTime->second;
    }
    const bool overTimeWanted
        = statistic.offersOverTime() && chartStyle(statistic) != ChartStyle::overTime && !m_aheadOverTime;
    std::vector<Split> splits;
    for (const Split& offered : Split::offeredBy(statistic)) {
        // With A, B and C offered, B chosen and C already kept, only A is left to count.
        if (!m_ahead.contains(offered.dimension.id) && offered != chosen) {
            splits.push_back(offered);
        }
    }
    if (!overTimeWanted && splits.empty()) {
        return;
    }
    startAhead(statistic, overTimeWanted, std::move(splits));
}

// Runs on the ahead pool with copies of the filters, the histogram and the counting snapshot taken
// here, so the worker reads none of the model's changing state. The store is passed as a bare
// pointer and must outlive the run.
void StatisticsModel::startAhead(const Statistic& statistic, bool overTime, std::vector<Split> splits)
{
    auto task = std::make_shared<AheadTask>();
    m_aheadTask = task;
    const int generation = m_aheadSerial;
    const FilterSet filters = m_counts.filters();
    const MonthHistogram histogram = m_counts.histogram();
    MediaStore* store = &m_store;
    // Each result hops to the interface thread as it comes, and finds the model there, or not.
    Background::run(
        *m_environment.ahead, this,
        [=, this, report = Background::Reporter(this), snapshot = countingSnapshot(), splits = std::move(splits)] {
            const StatisticsReader reader = snapshot.reader(*store, true);
            // The over-time table comes first, then the splits one by one. Each is reported when
            // ready, so it can be used before the rest are done.
            if (overTime && !task->cancelled) {
                OverTimeCounted table = StatisticsCounting::throwingOverTime(statistic, filters, histogram, reader);
                report([=, this] { applyAheadOverTime(table, filters, statistic, generation); });
            }
            for (const Split& split : splits) {
                if (task->cancelled) {
                    return;
                }
                SplitCounted counts = StatisticsCounting::throwingSplit(statistic, split, filters, histogram, reader);
                report([=, this] { applyAheadSplit(counts, filters, statistic, generation); });
            }
        },
        [this, generation] { aheadEnded(generation); },
        // A failed read ends the work ahead; the task stays marked until the next cancel.
        [](const std::exception_ptr&) {});
}

void StatisticsModel::aheadEnded(int generation)
{
    // A cancelled run may end after a new one began. With a run of serial 4 cancelled and the new
    // one at 5, the end of the first must not clear the new task.
    if (m_aheadSerial == generation) {
        m_aheadTask.reset();
    }
}

void StatisticsModel::applyAheadOverTime(
    const OverTimeCounted& table, const FilterSet& filters, const Statistic& statistic, int generation)
{
    // Accepted only if no cancel came since the start and the filters and statistic are still
    // those counted.
    if (m_aheadSerial != generation || m_counts.filters() != filters || m_aheadStatistic != statistic.id) {
        return;
    }
    m_aheadOverTime = table;
    const auto countedBy = m_counts.countedBy().find(statistic.id);
    // If over-time was chosen while this table was being counted and none is on hand, it is
    // applied at once.
    if (chartStyle(statistic) == ChartStyle::overTime && !m_counts.overTimeCounted().contains(statistic.id)
        && countedBy != m_counts.countedBy().end() && countedBy->second == table.dimension) {
        applyTakenOverTime(table, statistic);
    }
}

void StatisticsModel::applyAheadSplit(
    const SplitCounted& counts, const FilterSet& filters, const Statistic& statistic, int generation)
{
    if (m_aheadSerial != generation || m_counts.filters() != filters || m_aheadStatistic != statistic.id) {
        return;
    }
    m_ahead[counts.split] = counts;
    const auto countedBy = m_counts.countedBy().find(statistic.id);
    // Likewise, if this split was chosen in the meantime and the statistic has no split counts,
    // these are applied.
    if (storedSplitId(statistic.id) == counts.split && !m_counts.splitCounted().contains(statistic.id)
        && countedBy != m_counts.countedBy().end() && countedBy->second == counts.dimension) {
        applyCounts(CountUpdate::split(statistic.id, counts));
    }
}

bool StatisticsModel::aheadValidFor(const Statistic& statistic) const
{
    // While m_dragging is set, nothing kept ahead is handed out or added.
    return m_aheadStatistic == statistic.id && m_aheadFilters == m_counts.filters() && !m_dragging;
}

std::optional<SplitCounted> StatisticsModel::takeAheadSplit(const Split& split, const Statistic& statistic) const
{
    if (!aheadValidFor(statistic) || m_counts.staleForRange().contains(statistic.id)) {
        return std::nullopt;
    }
    const auto found = m_ahead.find(split.dimension.id);
    const auto countedBy = m_counts.countedBy().find(statistic.id);
    if (found == m_ahead.end() || countedBy == m_counts.countedBy().end()
        || found->second.dimension != countedBy->second) {
        return std::nullopt;
    }
    // A copy is returned and the entry stays, so going back to this split needs no new count.
    return found->second;
}

std::optional<OverTimeCounted> StatisticsModel::takeAheadOverTime(const Statistic& statistic) const
{
    const auto countedBy = m_counts.countedBy().find(statistic.id);
    if (!aheadValidFor(statistic) || !m_aheadOverTime || countedBy == m_counts.countedBy().end()
        || m_aheadOverTime->dimension != countedBy->second) {
        return std::nullopt;
    }
    return m_aheadOverTime;
}

// Keeps split counts for later use if they still fit the current filters and grouping, so that
// choosing the split again can take them instead of counting.
void StatisticsModel::keepAsAhead(const SplitCounted& counts, const Statistic& statistic)
{
    const auto countedBy = m_counts.countedBy().find(statistic.id);
    if (!aheadValidFor(statistic) || countedBy == m_counts.countedBy().end() || counts.dimension != countedBy->second
        || m_counts.staleForRange().contains(statistic.id)) {
        return;
    }
    m_ahead[counts.split] = counts;
}

} // namespace corvel
