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

// Turning partial off starts the counting ahead that turning it on stopped, just as the end of a
// scan does above. The early return matters here too: without it a repeated call with the same
// value would cancel or restart that work for nothing.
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

// Works in two background steps, first the source ids and then the counts. A newer live refresh or
// recount raises m_liveSerial and a full load raises m_serial, so older results no longer match.
// If this call takes live serial 7 and another takes 8 before it returns, 7 is dropped.
QFuture<void> StatisticsModel::liveRefresh()
{
    if (m_counts.groups().empty()) {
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
        return m_serial != serial || m_liveSerial != liveSerial || m_counts.filters().lens != lens
               || m_chosenRange != chosen || m_rangeGeneration != generation;
    };
    Completion done;
    Background::run(
        *m_environment.counting, this,
        [store, sourceId = recordIdOf(m_selection)] {
            return StatisticsCounting::selectionSourceIds(*store, sourceId);
        },
        [this, request, statistic, late, done](const std::set<std::int64_t>& ids) mutable {
            // The request was built before the ids were read, so the ids and the chosen range are
            // filled in now. A range moved during the first step is therefore tolerated, while one
            // moved during the count makes the result late.
            request.filters.sourceIds = ids;
            request.chosenRange = m_chosenRange;
            const int generation = m_rangeGeneration;
            const std::optional<DateRange> chosen = m_chosenRange;
            Background::run(
                *m_environment.counting, this, [request] { return StatisticsCounting::liveCount(request); },
                [this, statistic, late, chosen, generation, ids, done](const RefreshedCounts& refreshed) {
                    if (!late(chosen, generation)) {
                        applyCounts(CountUpdate::refreshed(refreshed, statistic.id, countChoices(statistic), ids));
                    }
                    // Finished even when the counts are dropped, so a caller waiting on the future
                    // is never left hanging.
                    done.finish();
                });
        });
    return done.future();
}

} // namespace corvel
