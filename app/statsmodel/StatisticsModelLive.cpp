// Scan state and live refresh: the screen follows a first scan at most every 2 s.
#include "common/Background.h"
#include "statsmodel/StatisticsModel.h"

namespace corvel {

void StatisticsModel::setOnScreen(bool onScreen)
{
    if (m_isOnScreen == onScreen) {
        return;
    }
    assign(m_isOnScreen, onScreen, Field::isOnScreen);
    onScreen ? countAhead() : cancelAhead();
}

void StatisticsModel::setScanInProgress(bool scanning)
{
    if (m_scanInProgress == scanning) {
        return;
    }
    assign(m_scanInProgress, scanning, Field::scanInProgress);
    scanning ? cancelAhead() : countAhead();
}

void StatisticsModel::setPartial(bool partial)
{
    if (m_isPartial == partial) {
        return;
    }
    assign(m_isPartial, partial, Field::isPartial);
    partial ? cancelAhead() : countAhead();
}

void StatisticsModel::scheduleLiveRefresh()
{
    cancelAhead();
    m_liveRecount.request();
}

QFuture<void> StatisticsModel::refresh()
{
    m_liveRecount.ranNow();
    return fullLoad(false);
}

QFuture<void> StatisticsModel::liveRefresh()
{
    if (m_groups.empty()) {
        return fullLoad(false);
    }
    cancelAhead();
    const int serial = m_serial;
    ++m_liveSerial;
    changed(Field::liveSerial);
    const int liveSerial = m_liveSerial;
    StatisticsCounting::SelectedRequest request = selectedRequest(m_selected);
    const Statistic statistic = m_selected;
    MediaStore* store = &m_store;
    auto late = [this, serial, liveSerial, lens = request.filters.lens](
                    const std::optional<DateRange>& chosen, int generation) {
        return m_serial != serial || m_liveSerial != liveSerial || m_filters.lens != lens || m_chosenRange != chosen
               || m_rangeGeneration != generation;
    };
    Completion done;
    Background::run(
        *m_environment.counting, this,
        [store, sourceId = recordIdOf(m_selection)] {
            return StatisticsCounting::selectionSourceIds(*store, sourceId);
        },
        [this, request, statistic, late, done](const std::set<std::int64_t>& ids) mutable {
            request.filters.sourceIds = ids;
            request.chosenRange = m_chosenRange;
            const int generation = m_rangeGeneration;
            const std::optional<DateRange> chosen = m_chosenRange;
            Background::run(
                *m_environment.counting, this, [request] { return StatisticsCounting::liveCount(request); },
                [this, statistic, late, chosen, generation, ids, done](const RefreshedCounts& refreshed) {
                    if (!late(chosen, generation)) {
                        Change change(*this);
                        FilterSet filters = m_filters;
                        filters.sourceIds = ids;
                        filters.dateRange = refreshed.range;
                        assign(m_filters, filters, Field::filters);
                        applyRefreshed(statistic, refreshed);
                    }
                    done.finish();
                });
        });
    return done.future();
}

void StatisticsModel::applyRefreshed(const Statistic& statistic, const RefreshedCounts& refreshed)
{
    const bool sameSplit = storedSplitId(statistic.id)
                           == (refreshed.split ? std::optional<std::string>(refreshed.split->split) : std::nullopt);
    applyCountedEntries(
        statistic.id, refreshed.counted, sameSplit ? refreshed.split : std::nullopt, refreshed.overTime, false);
    assign(m_photoCount, refreshed.photoCount, Field::photoCount);
    assign(m_rangeCount, refreshed.rangeCount, Field::rangeCount);
    assign(m_countedRange, refreshed.range, Field::countedRange);
    assign(m_headerCoverage, refreshed.coverage, Field::headerCoverage);
    assign(m_sourceCount, refreshed.sourceCount, Field::sourceCount);
    assign(m_sourcesReadFailed, refreshed.sourcesFailed, Field::sourcesReadFailed);
    assign(m_histogram, refreshed.histogram, Field::histogram);
}

} // namespace corvel
