// The date range: recounts of the statistic on screen while the range moves, a full load once it settles.
#include <QTimer>

#include "common/Background.h"
#include "common/StoredChoices.h"
#include "stats/DateRangeMemory.h"
#include "statsmodel/StatisticsModel.h"

namespace corvel {

// Called for each step of a drag with settled false, then once with settled true. Steps only ask
// for a recount of the selected statistic; the settle stores the range and queues the full load.
void StatisticsModel::setRange(std::optional<DateRange> range, bool settled)
{
    Change change(*this);
    if (range) {
        range = range->clamped(m_counts.histogram());
    }
    m_dragging = !settled;
    // A step of a drag always stops counting ahead, while a settle stops it only if the range
    // differs from the one already counted.
    if (!settled || range != m_counts.filters().dateRange) {
        cancelAhead();
    }
    if (const StatisticsFields moved = m_counts.setRange(range)) {
        // Raised only when the counts report a change. Loads, live refreshes and recounts compare
        // this number with the one they began with, so results for the earlier range are dropped.
        ++m_rangeGeneration;
        changed(Field::rangeGeneration);
        noteChanged(moved);
    }
    if (settled) {
        m_rangeRecount.ranNow();
        assign(m_chosenRange, range, Field::chosenRange);
        DateRangeMemory(m_choices).save(range, recordIdOf(m_selection));
        // A range moved on before this load begins is the next settle's to load.
        QTimer::singleShot(0, this, [this, generation = m_rangeGeneration] {
            // The number was captured after the increase above. If the settle left it at 5 and a
            // new drag makes it 6 before the event loop gets here, nothing is loaded.
            if (m_rangeGeneration == generation) {
                fullLoad(true);
            }
        });
        return;
    }
    m_rangeRecount.request();
}

// Counts only the selected statistic, against the filters as they stand. The result is applied
// only if no load, newer live count, filter change or range move came in between; the future
// finishes either way.
QFuture<void> StatisticsModel::recount(bool drag)
{
    if (m_counts.groups().empty()) {
        return QtFuture::makeReadyFuture();
    }
    const int serial = m_serial;
    ++m_liveSerial;
    changed(Field::liveSerial);
    const int liveSerial = m_liveSerial;
    const int generation = m_rangeGeneration;
    const Statistic statistic = m_selected;
    StatisticsCounting::SelectedRequest request = selectedRequest(statistic);
    // A step of a drag passes on the order of the last split count, so the order can hold from one
    // step to the next. It is passed only if that count was for the split now chosen.
    if (drag && request.split) {
        const auto counted = m_counts.splitCounted().find(statistic.id);
        if (counted != m_counts.splitCounted().end() && counted->second.split == request.split->dimension.id) {
            request.keptOrder = counted->second.order;
        }
    }
    const FilterSet filters = m_counts.filters();
    Completion done;
    Background::run(
        *m_environment.counting, this, [request] { return StatisticsCounting::recount(request); },
        [this, serial, liveSerial, generation, statistic, filters, drag, done](const RecountedCounts& counted) {
            if (m_serial == serial && m_liveSerial == liveSerial && m_counts.filters() == filters
                && m_rangeGeneration == generation) {
                applyCounts(CountUpdate::recounted(counted, statistic.id, countChoices(statistic), filters.dateRange));
                // Counting ahead waits for the drag to end, since the next step would cancel it.
                if (!drag) {
                    countAhead();
                }
            }
            done.finish();
        });
    return done.future();
}

CountingSnapshot StatisticsModel::countingSnapshot() const
{
    // With no snapshot source in the environment, the request carries a default snapshot.
    return m_environment.snapshot ? m_environment.snapshot() : CountingSnapshot();
}

namespace {

/// What every count request takes from the model as it stands.
template <typename Request>
Request requestFrom(MediaStore& store, const CountingSnapshot& snapshot, const SourceSelection& selection,
    const FilterSet& filters, const std::optional<DateRange>& chosenRange)
{
    Request request;
    request.store = &store;
    request.snapshot = snapshot;
    request.sourceId = recordIdOf(selection);
    request.filters = filters;
    request.chosenRange = chosenRange;
    return request;
}

} // namespace

StatisticsCounting::LoadRequest StatisticsModel::loadRequest() const
{
    auto request = requestFrom<StatisticsCounting::LoadRequest>(
        m_store, countingSnapshot(), m_selection, m_counts.filters(), m_chosenRange);
    request.selected = m_selected;
    request.split = split(m_selected);
    request.overTime = overTimeSet();
    request.storedSplits = storedSplits();
    // Noted before the quick pass fills the groups. The load later uses it to decide whether to
    // read the brand order beside that pass and whether the range counts as changed.
    request.beganEmpty = m_counts.groups().empty();
    return request;
}

StatisticsCounting::SelectedRequest StatisticsModel::selectedRequest(const Statistic& statistic) const
{
    auto request = requestFrom<StatisticsCounting::SelectedRequest>(
        m_store, countingSnapshot(), m_selection, m_counts.filters(), m_chosenRange);
    request.statistic = statistic;
    request.split = split(statistic);
    // Uses chartStyle() and not the stored style, so a split statistic never asks for an over-time
    // table.
    request.overTime = chartStyle(statistic) == ChartStyle::overTime;
    request.histogram = m_counts.histogram();
    request.photoCount = m_counts.photoCount();
    return request;
}

} // namespace corvel
