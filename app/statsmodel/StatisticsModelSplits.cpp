// Split and over-time counts made on demand for the statistic on screen.

#include "common/Background.h"
#include "statsmodel/StatisticsModel.h"

namespace corvel {

// Returns a finished future when no split is chosen or the chosen one is already counted, so it
// can be called again at no cost. Otherwise the count runs in the background on copies of the
// filters, histogram and snapshot, which later changes to the model can't disturb.
QFuture<void> StatisticsModel::countSplit(const Statistic& statistic)
{
    const std::optional<Split> chosen = split(statistic);
    if (!chosen) {
        return QtFuture::makeReadyFuture();
    }
    if (const auto counted = m_counts.splitCounted().find(statistic.id);
        counted != m_counts.splitCounted().end() && counted->second.split == chosen->dimension.id) {
        return QtFuture::makeReadyFuture();
    }
    const int serial = m_serial;
    const FilterSet filters = m_counts.filters();
    const MonthHistogram histogram = m_counts.histogram();
    MediaStore* store = &m_store;
    Completion done;
    Background::run(
        *m_environment.counting, this,
        [statistic, split = *chosen, filters, histogram, store, snapshot = countingSnapshot()] {
            return StatisticsCounting::readSplit(statistic, split, filters, histogram, snapshot.reader(*store, false));
        },
        [this, serial, filters, statistic, splitId = chosen->dimension.id, done](const SplitCounted& counts) {
            // The split may have been switched, the filters changed or a new load begun during the
            // count. Then the result is dropped and whoever made the change is left to bring in
            // new counts.
            if (m_serial == serial && m_counts.filters() == filters && storedSplitId(statistic.id) == splitId) {
                if (!m_counts.splitCounted().contains(statistic.id)) {
                    applyCounts(CountUpdate::split(statistic.id, counts));
                }
                countAhead();
            }
            done.finish();
        });
    return done.future();
}

// Adds one condition to countSplit(): the groups must be loaded. Called before the first load has
// applied, it does nothing, which is why it is chained after load().
QFuture<void> StatisticsModel::ensureSplitCounts()
{
    const Statistic statistic = m_selected;
    const std::optional<Split> chosen = split(statistic);
    if (!chosen || m_counts.groups().empty()) {
        return QtFuture::makeReadyFuture();
    }
    if (const auto counted = m_counts.splitCounted().find(statistic.id);
        counted != m_counts.splitCounted().end() && counted->second.split == chosen->dimension.id) {
        return QtFuture::makeReadyFuture();
    }
    return countSplit(statistic);
}

QFuture<void> StatisticsModel::ensureOverTimeCounts()
{
    Completion done;
    ensureOverTime(done);
    return done.future();
}

// Takes the completion from its caller so that a full load can pass its own: that load's future
// then finishes only once the over-time table has been dealt with. Each path out of here must
// finish it.
void StatisticsModel::ensureOverTime(Completion done)
{
    const Statistic statistic = m_selected;
    if (chartStyle(statistic) != ChartStyle::overTime || m_counts.overTimeCounted().contains(statistic.id)
        || m_counts.groups().empty()) {
        done.finish();
        return;
    }
    // A table already made ahead is applied at once, with no background run, so the chart can
    // switch without waiting.
    if (std::optional<OverTimeCounted> madeAhead = takeAheadOverTime(statistic)) {
        applyTakenOverTime(*madeAhead, statistic);
        done.finish();
        return;
    }
    const int serial = m_serial;
    const FilterSet filters = m_counts.filters();
    const MonthHistogram histogram = m_counts.histogram();
    MediaStore* store = &m_store;
    Background::run(
        *m_environment.counting, this,
        [statistic, filters, histogram, store, snapshot = countingSnapshot()] {
            return StatisticsCounting::readOverTime(statistic, filters, histogram, snapshot.reader(*store, false));
        },
        [this, serial, filters, statistic, done](const OverTimeRead& read) {
            // Checked again because a switch to another style, or a table that landed by another
            // path, makes this one needless.
            if (m_serial == serial && m_counts.filters() == filters && chartStyle(statistic) == ChartStyle::overTime
                && !m_counts.overTimeCounted().contains(statistic.id)) {
                applyCounts(CountUpdate::overTime(statistic.id, read.counted, read.overTime));
            }
            done.finish();
        });
}

// A table made ahead comes without the statistic's own totals, so they are worked out from the
// table. Both go into one update with the dimension's id, since overTimeReady() accepts the table
// only when the dimensions match.
void StatisticsModel::applyTakenOverTime(const OverTimeCounted& table, const Statistic& statistic)
{
    const Dimension& counted
        = StatisticsCounting::overTimeDimension(statistic, m_counts.filters(), m_counts.histogram());
    applyCounts(
        CountUpdate::overTime(statistic.id, Counted{SplitCount::keyTotals(table.counts, counted), counted.id}, table));
}

} // namespace corvel
