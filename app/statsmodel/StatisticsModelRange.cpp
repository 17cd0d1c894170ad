// The date range: recounts of the statistic on screen while the range moves, a full load once it settles.
#include <QTimer>

#include "common/Background.h"
#include "common/StoredChoices.h"
#include "stats/DateRangeMemory.h"
#include "statsmodel/StatisticsModel.h"

namespace corvel {

void StatisticsModel::setRange(std::optional<DateRange> range, bool settled)
{
    Change change(*this);
    if (range) {
        range = range->clamped(m_histogram);
    }
    m_dragging = !settled;
    if (!settled || range != m_filters.dateRange) {
        cancelAhead();
    }
    if (range != m_filters.dateRange) {
        m_filters.dateRange = range;
        changed(Field::filters);
        ++m_rangeGeneration;
        changed(Field::rangeGeneration);
        std::set<std::string> stale;
        for (const Statistic& statistic : Statistic::all()) {
            stale.insert(statistic.id);
        }
        assign(m_staleForRange, stale, Field::staleForRange);
        if (!range) {
            assign(m_rangeCount, m_photoCount, Field::rangeCount);
            assign(m_countedRange, std::optional<DateRange>{}, Field::countedRange);
        }
    }
    if (settled) {
        m_rangeRecount.ranNow();
        assign(m_chosenRange, range, Field::chosenRange);
        DateRangeMemory(m_choices).save(range, recordIdOf(m_selection));
        // A range moved on before this load begins is the next settle's to load.
        QTimer::singleShot(0, this, [this, generation = m_rangeGeneration] {
            if (m_rangeGeneration == generation) {
                fullLoad(true);
            }
        });
        return;
    }
    m_rangeRecount.request();
}

QFuture<void> StatisticsModel::recount(bool drag)
{
    if (m_groups.empty()) {
        return QtFuture::makeReadyFuture();
    }
    const int serial = m_serial;
    ++m_liveSerial;
    changed(Field::liveSerial);
    const int liveSerial = m_liveSerial;
    const int generation = m_rangeGeneration;
    const Statistic statistic = m_selected;
    StatisticsCounting::SelectedRequest request = selectedRequest(statistic);
    if (drag && request.split) {
        const auto counted = m_splitCounted.find(statistic.id);
        if (counted != m_splitCounted.end() && counted->second.split == request.split->dimension.id) {
            request.keptOrder = counted->second.order;
        }
    }
    const FilterSet filters = m_filters;
    Completion done;
    Background::run(
        *m_environment.counting, this, [request] { return StatisticsCounting::recount(request); },
        [this, serial, liveSerial, generation, statistic, filters, drag, done](const RecountedCounts& counted) {
            if (m_serial == serial && m_liveSerial == liveSerial && m_filters == filters
                && m_rangeGeneration == generation) {
                applyRecount(counted, statistic, filters, drag);
            }
            done.finish();
        });
    return done.future();
}

CountingSnapshot StatisticsModel::countingSnapshot() const
{
    return m_environment.snapshot ? m_environment.snapshot() : CountingSnapshot();
}

StatisticsCounting::SelectedRequest StatisticsModel::selectedRequest(const Statistic& statistic) const
{
    StatisticsCounting::SelectedRequest request;
    request.store = &m_store;
    request.snapshot = countingSnapshot();
    request.sourceId = recordIdOf(m_selection);
    request.filters = m_filters;
    request.chosenRange = m_chosenRange;
    request.statistic = statistic;
    request.split = split(statistic);
    request.overTime = chartStyle(statistic) == ChartStyle::overTime;
    request.histogram = m_histogram;
    request.photoCount = m_photoCount;
    return request;
}

void StatisticsModel::applyRecount(
    const RecountedCounts& counted, const Statistic& statistic, const FilterSet& filters, bool drag)
{
    {
        Change change(*this);
        const bool otherSplit
            = !counted.split || storedSplitId(statistic.id) != std::optional<std::string>(counted.split->split);
        applyCountedEntries(
            statistic.id, counted.counted, otherSplit ? std::nullopt : counted.split, counted.overTime, false);
        m_staleForRange.erase(statistic.id);
        changed(Field::staleForRange);
        assign(m_rangeCount, counted.rangeCount, Field::rangeCount);
        assign(m_countedRange, filters.dateRange, Field::countedRange);
    }
    if (!drag) {
        countAhead();
    }
}

} // namespace corvel
