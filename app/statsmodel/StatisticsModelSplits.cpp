// Split and over-time counts made on demand for the statistic on screen.

#include "common/Background.h"
#include "statsmodel/StatisticsModel.h"

namespace corvel {

QFuture<void> StatisticsModel::countSplit(const Statistic& statistic)
{
    const std::optional<Split> chosen = split(statistic);
    if (!chosen) {
        return QtFuture::makeReadyFuture();
    }
    if (const auto counted = m_splitCounted.find(statistic.id);
        counted != m_splitCounted.end() && counted->second.split == chosen->dimension.id) {
        return QtFuture::makeReadyFuture();
    }
    const int serial = m_serial;
    const FilterSet filters = m_filters;
    const MonthHistogram histogram = m_histogram;
    MediaStore* store = &m_store;
    Completion done;
    Background::run(
        *m_environment.counting, this,
        [statistic, split = *chosen, filters, histogram, store, snapshot = countingSnapshot()] {
            return StatisticsCounting::readSplit(statistic, split, filters, histogram, snapshot.reader(*store, false));
        },
        [this, serial, filters, statistic, splitId = chosen->dimension.id, done](const SplitCounted& counts) {
            if (m_serial == serial && m_filters == filters && storedSplitId(statistic.id) == splitId) {
                if (!m_splitCounted.contains(statistic.id)) {
                    applySplit(statistic.id, counts);
                }
                countAhead();
            }
            done.finish();
        });
    return done.future();
}

QFuture<void> StatisticsModel::ensureSplitCounts()
{
    const Statistic statistic = m_selected;
    const std::optional<Split> chosen = split(statistic);
    if (!chosen || m_groups.empty()) {
        return QtFuture::makeReadyFuture();
    }
    if (const auto counted = m_splitCounted.find(statistic.id);
        counted != m_splitCounted.end() && counted->second.split == chosen->dimension.id) {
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

void StatisticsModel::ensureOverTime(Completion done)
{
    const Statistic statistic = m_selected;
    if (chartStyle(statistic) != ChartStyle::overTime || m_overTimeCounted.contains(statistic.id) || m_groups.empty()) {
        done.finish();
        return;
    }
    if (std::optional<OverTimeCounted> madeAhead = takeAheadOverTime(statistic)) {
        Change change(*this);
        applyTakenOverTime(*madeAhead, statistic);
        done.finish();
        return;
    }
    const int serial = m_serial;
    const FilterSet filters = m_filters;
    const MonthHistogram histogram = m_histogram;
    MediaStore* store = &m_store;
    Background::run(
        *m_environment.counting, this,
        [statistic, filters, histogram, store, snapshot = countingSnapshot()] {
            return StatisticsCounting::readOverTime(statistic, filters, histogram, snapshot.reader(*store, false));
        },
        [this, serial, filters, statistic, done](const OverTimeRead& read) {
            if (m_serial == serial && m_filters == filters && chartStyle(statistic) == ChartStyle::overTime
                && !m_overTimeCounted.contains(statistic.id)) {
                applyOverTime(statistic.id, read.counted, read.overTime);
            }
            done.finish();
        });
}

void StatisticsModel::applySplit(const std::string& statisticId, const SplitCounted& counts)
{
    m_splitCounted[statisticId] = counts;
    changed(Field::splitCounted);
}

void StatisticsModel::applyOverTime(
    const std::string& statisticId, const Counted& counted, const OverTimeCounted& table)
{
    Change change(*this);
    m_groups[statisticId] = counted.groups;
    changed(Field::groups);
    m_countedBy[statisticId] = counted.dimension;
    changed(Field::countedBy);
    m_overTimeCounted[statisticId] = table;
    changed(Field::overTimeCounted);
}

void StatisticsModel::applyTakenOverTime(const OverTimeCounted& table, const Statistic& statistic)
{
    const Dimension& counted = StatisticsCounting::overTimeDimension(statistic, m_filters, m_histogram);
    applyOverTime(statistic.id, Counted{SplitCount::keyTotals(table.counts, counted), counted.id}, table);
}

} // namespace corvel
