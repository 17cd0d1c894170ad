// Counting ahead: while the screen is idle, the other splits and the over-time table of the
// statistic on screen are counted in the background, one task at a time.
#include <QThreadPool>

#include <atomic>

#include "common/Background.h"
#include "statsmodel/CountingScheduler.h"
#include "statsmodel/StatisticsModel.h"

namespace corvel {

// Shared by the scheduler and the worker it started: cancelAhead sets the flag while the worker
// reads it on another thread, hence the atomic. The worker's copy of the pointer keeps the flag
// alive after the scheduler lets go.
struct CountingScheduler::AheadTask {
    std::atomic<bool> cancelled{false};
};

// Stops the work in two ways, as the flag alone is not enough: it keeps the worker from starting
// another split, while the raised m_aheadSerial turns away reports already on their way. For a
// task started at 4, a cancel moves the counter to 5, and a result carrying 4 is dropped.
void CountingScheduler::cancelAhead()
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

bool CountingScheduler::aheadHeldBack() const
{
    // The last term keeps it to one task: a call made while one runs returns without queueing
    // anything.
    return !m_countsAhead || !m_model.isOnScreen() || m_dragging || m_fullLoadRunning || m_model.isPartial()
           || m_model.scanInProgress() || m_aheadTask;
}

void CountingScheduler::countAhead()
{
    const Statistic statistic = m_model.selected();
    if (aheadHeldBack()) {
        return;
    }
    // Counting ahead builds on plain counts that exist and fit the range; their dimension is what
    // the splits and the table are compared with below.
    const auto countedBy = m_model.countedBy().find(statistic.id);
    if (!m_model.groups().contains(statistic.id) || countedBy == m_model.countedBy().end()
        || m_model.staleForRange().contains(statistic.id)) {
        return;
    }
    const std::optional<Split> chosen = m_model.split(statistic);
    const auto counted = m_model.splitCounted().find(statistic.id);
    if (chosen && (counted == m_model.splitCounted().end() || counted->second.split != chosen->dimension.id)) {
        return;
    }
    // Results stay while statistic and filters are unchanged, so a later call counts just what is
    // still missing.
    if (m_aheadStatistic != statistic.id || m_aheadFilters != m_model.filters()) {
        m_ahead.clear();
        m_aheadOverTime.reset();
        m_aheadStatistic = statistic.id;
        m_aheadFilters = m_model.filters();
    }
    // The split on screen is kept too, so that going back to it later can do without a new count,
    // but only if it shares its dimension with the plain counts. try_emplace leaves an entry
    // already there untouched.
    if (counted != m_model.splitCounted().end() && counted->second.dimension == countedBy->second) {
        m_ahead.try_emplace(counted->second.split, counted->second);
    }
    // The table on screen joins only while the model's counted range equals the one in the
    // filters; otherwise a table of an older range would pass as valid for the new one.
    const auto overTime = m_model.overTimeCounted().find(statistic.id);
    if (!m_aheadOverTime && overTime != m_model.overTimeCounted().end()
        && overTime->second.dimension == countedBy->second && m_model.countedRange() == m_model.filters().dateRange) {
        m_aheadOverTime = overTime->second;
    }
    const bool overTimeWanted
        = statistic.offersOverTime() && m_model.chartStyle(statistic) != ChartStyle::overTime && !m_aheadOverTime;
    std::vector<Split> splits;
    for (const Split& offered : Split::offeredBy(statistic)) {
        // With A chosen, B already ahead and C also offered, just C is queued. Without a chosen
        // split the empty optional differs from each offer, so A is queued as well.
        if (!m_ahead.contains(offered.dimension.id) && offered != chosen) {
            splits.push_back(offered);
        }
    }
    if (!overTimeWanted && splits.empty()) {
        return;
    }
    startAhead(statistic, overTimeWanted, std::move(splits));
}

void CountingScheduler::startAhead(const Statistic& statistic, bool overTime, std::vector<Split> splits)
{
    auto task = std::make_shared<AheadTask>();
    m_aheadTask = task;
    // Noted, not raised: only cancelAhead moves the counter, so this task's results stay current
    // until then.
    const int generation = m_aheadSerial;
    const FilterSet filters = m_model.filters();
    const MonthHistogram histogram = m_model.histogram();
    MediaStore* store = &m_model.store();
    // Each result hops to the interface thread as it comes, and finds the scheduler there, or not.
    Background::run(
        *m_environment.ahead, this,
        [=, this, report = Background::Reporter(this), snapshot = countingSnapshot(), splits = std::move(splits)] {
            const StatisticsReader reader = snapshot.reader(*store, true);
            if (overTime && !task->cancelled) {
                OverTimeCounted table = StatisticsCounting::throwingOverTime(statistic, filters, histogram, reader);
                report([=, this] { applyAheadOverTime(table, filters, statistic, generation); });
            }
            for (const Split& split : splits) {
                // Asked before each split, so after a cancel at most the count in progress runs
                // on.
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

void CountingScheduler::aheadEnded(int generation)
{
    // After a cancel, m_aheadTask may already belong to a newer task. The end of an old one must
    // not clear it, or two could run at once.
    if (m_aheadSerial == generation) {
        m_aheadTask.reset();
    }
}

void CountingScheduler::applyAheadOverTime(
    const OverTimeCounted& table, const FilterSet& filters, const Statistic& statistic, int generation)
{
    if (m_aheadSerial != generation || m_model.filters() != filters || m_aheadStatistic != statistic.id) {
        return;
    }
    m_aheadOverTime = table;
    // Over-time may have been chosen while this table was being counted. It then goes straight to
    // the screen, unless the count started by ensureOverTime landed first; whichever comes second
    // finds the entry and leaves it.
    if (m_model.chartStyle(statistic) == ChartStyle::overTime && !m_model.overTimeCounted().contains(statistic.id)
        && m_model.counts().countedBy(statistic.id, table.dimension)) {
        applyTakenOverTime(table, statistic);
    }
}

void CountingScheduler::applyAheadSplit(
    const SplitCounted& counts, const FilterSet& filters, const Statistic& statistic, int generation)
{
    if (m_aheadSerial != generation || m_model.filters() != filters || m_aheadStatistic != statistic.id) {
        return;
    }
    m_ahead[counts.split] = counts;
    // The same hand-over for a split chosen meanwhile: it is shown only if no split counts are
    // there yet and the plain counts still have the dimension it was counted over.
    if (m_model.storedSplitId(statistic.id) == counts.split && !m_model.splitCounted().contains(statistic.id)
        && m_model.counts().countedBy(statistic.id, counts.dimension)) {
        m_target.applyCounts(CountUpdate::split(statistic.id, counts));
    }
}

bool CountingScheduler::aheadValidFor(const Statistic& statistic) const
{
    // An empty optional equals no value, so after cancelAhead this is false until countAhead has
    // set statistic and filters again.
    return m_aheadStatistic == statistic.id && m_aheadFilters == m_model.filters() && !m_dragging;
}

// Hands out a copy and leaves the entry in place, so switching back and forth between two splits
// can find both.
std::optional<SplitCounted> CountingScheduler::takeAheadSplit(const Split& split, const Statistic& statistic) const
{
    if (!aheadValidFor(statistic) || m_model.staleForRange().contains(statistic.id)) {
        return std::nullopt;
    }
    const auto found = m_ahead.find(split.dimension.id);
    if (found == m_ahead.end() || !m_model.counts().countedBy(statistic.id, found->second.dimension)) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<OverTimeCounted> CountingScheduler::takeAheadOverTime(const Statistic& statistic) const
{
    // The table must be known to exist before its dimension is read, since dereferencing an empty
    // optional is undefined.
    if (!aheadValidFor(statistic) || !m_aheadOverTime
        || !m_model.counts().countedBy(statistic.id, m_aheadOverTime->dimension)) {
        return std::nullopt;
    }
    return m_aheadOverTime;
}

void CountingScheduler::keepAsAhead(const SplitCounted& counts, const Statistic& statistic)
{
    if (!aheadValidFor(statistic) || !m_model.counts().countedBy(statistic.id, counts.dimension)
        || m_model.staleForRange().contains(statistic.id)) {
        return;
    }
    // Replaces an older entry for the same split, unlike the try_emplace in countAhead.
    m_ahead[counts.split] = counts;
}

} // namespace corvel
