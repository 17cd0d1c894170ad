// The date range and the scan: recounts of the statistic on screen while the range moves, a full
// load once it settles, and live refreshes at most every 2 s while a first scan adds items.
#include <QTimer>

#include "common/Background.h"
#include "statsmodel/CountingScheduler.h"
#include "statsmodel/StatisticsModel.h"

namespace corvel {

// Makes recounts and live refreshes started earlier late, since they compare the number they
// noted. Loads ignore this counter: loadIsLate looks at m_serial and the range generation.
void CountingScheduler::raiseLiveSerial()
{
    ++m_liveSerial;
    m_target.countersMoved(StatisticsField::liveSerial);
}

void CountingScheduler::rangeSet(bool settled, bool moved)
{
    m_dragging = !settled;
    // A settle without movement leaves the work ahead alone for now; the queued load cancels it
    // when it starts.
    if (!settled || moved) {
        cancelAhead();
    }
    // Counts under way for the old range, the passes of a full load included, find the generation
    // changed and are dropped.
    if (moved) {
        ++m_rangeGeneration;
        m_target.countersMoved(StatisticsField::rangeGeneration);
    }
    if (settled) {
        m_rangeRecount.ranNow();
        // A range moved on before this load begins is the next settle's to load.
        QTimer::singleShot(0, this, [this, generation = m_rangeGeneration] {
            // If the range settles at generation 7 and a new drag makes it 8 before the event loop
            // gets here, 7 and 8 differ and no load starts.
            if (m_rangeGeneration == generation) {
                fullLoad(true);
            }
        });
        return;
    }
    m_rangeRecount.request();
}

QFuture<void> CountingScheduler::recount(bool drag)
{
    if (m_model.groups().empty()) {
        return QtFuture::makeReadyFuture();
    }
    const int serial = m_serial;
    raiseLiveSerial();
    // Read after the raise, so that this recount carries its own number: when the counter goes
    // from 5 to 6 it notes 6, and a result that noted 5 is late.
    const int liveSerial = m_liveSerial;
    const int generation = m_rangeGeneration;
    const Statistic statistic = m_model.selected();
    StatisticsCounting::SelectedRequest request = selectedRequest(statistic);
    // During a drag the order of the split on screen goes along as keptOrder, provided it is the
    // split being counted. Other recounts leave it unset.
    if (drag && request.split) {
        const auto counted = m_model.splitCounted().find(statistic.id);
        if (counted != m_model.splitCounted().end() && counted->second.split == request.split->dimension.id) {
            request.keptOrder = counted->second.order;
        }
    }
    Completion done;
    Background::run(
        *m_environment.counting, this, [request] { return StatisticsCounting::recount(request); },
        [this, serial, liveSerial, generation, statistic, filters = request.filters, drag, done](
            const RecountedCounts& counted) {
            if (m_serial == serial && m_liveSerial == liveSerial && m_model.filters() == filters
                && m_rangeGeneration == generation) {
                m_target.applyCounts(
                    CountUpdate::recounted(counted, statistic.id, countChoices(statistic), filters.dateRange));
                // While the drag lasts aheadHeldBack would refuse anyway, and after it the full
                // load counts ahead when it lands.
                if (!drag) {
                    countAhead();
                }
            }
            done.finish();
        });
    return done.future();
}

void CountingScheduler::scheduleLiveRefresh()
{
    // Dropped at once, not when the throttled refresh runs, because counts ahead do not include
    // items added since.
    cancelAhead();
    m_liveRecount.request();
}

QFuture<void> CountingScheduler::refresh()
{
    m_liveRecount.ranNow();
    return fullLoad(false);
}

QFuture<void> CountingScheduler::liveRefresh()
{
    if (m_model.groups().empty()) {
        return fullLoad(false);
    }
    cancelAhead();
    const int serial = m_serial;
    raiseLiveSerial();
    const int liveSerial = m_liveSerial;
    StatisticsCounting::SelectedRequest request = selectedRequest(m_model.selected());
    const Statistic statistic = m_model.selected();
    // Serials and lens are held from the start, but range and generation come as arguments because
    // they are noted later, once the sources have been read.
    auto late = [this, serial, liveSerial, lens = request.filters.lens](
                    const std::optional<DateRange>& chosen, int generation) {
        return m_serial != serial || m_liveSerial != liveSerial || m_model.filters().lens != lens
               || m_model.chosenRange() != chosen || m_rangeGeneration != generation;
    };
    Completion done;
    Background::run(
        *m_environment.counting, this,
        [store = &m_model.store(), sourceId = recordIdOf(m_model.selection())] {
            return StatisticsCounting::selectionSourceIds(*store, sourceId);
        },
        [this, request, statistic, late, done](const std::set<std::int64_t>& ids) mutable {
            // The ids just read replace those copied from the model, which may be older. The
            // closing check therefore compares lens and range, not whole filters, which could
            // differ by these ids alone.
            request.filters.sourceIds = ids;
            request.chosenRange = m_model.chosenRange();
            // Noted only now, so a range moved during the source read does not make the result
            // late, while a move during the count below does.
            const int generation = m_rangeGeneration;
            const std::optional<DateRange> chosen = m_model.chosenRange();
            Background::run(
                *m_environment.counting, this, [request] { return StatisticsCounting::liveCount(request); },
                [this, statistic, late, chosen, generation, ids, done](const RefreshedCounts& refreshed) {
                    if (!late(chosen, generation)) {
                        m_target.applyCounts(
                            CountUpdate::refreshed(refreshed, statistic.id, countChoices(statistic), ids));
                    }
                    done.finish();
                });
        });
    return done.future();
}

} // namespace corvel
