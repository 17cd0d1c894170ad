/*
 * Turns the model's present state into count requests and fills in what the statistic on screen
 * lacks: a lens count, a chosen split or an over-time table. The counts started here take copies
 * of the filters and histogram, run on the counting pool, and in their closing step compare the
 * noted serial and filters with the current ones before anything reaches applyCounts. A new
 * selection or lens first drops the work ahead. A split that lands calls countAhead, which gives
 * up while the chosen split is uncounted, so counts for the screen come before spare ones.
 */
#include "statsmodel/CountingScheduler.h"

#include <QTimer>

#include "common/Background.h"
#include "statsmodel/StatisticsModel.h"

namespace corvel {

// The throttles take their clock from m_environment, not from the parameter, which has been moved
// from by then. This works because the header declares m_environment before both throttles, and
// members are initialised in that order.
CountingScheduler::CountingScheduler(
    const StatisticsModel& model, CountingTarget& target, CountingEnvironment environment)
    : QObject()
    , m_model(model)
    , m_target(target)
    , m_environment(std::move(environment))
    , m_rangeRecount(this, std::chrono::milliseconds(100), m_environment.now, [this] { recount(true); })
    , m_liveRecount(this, std::chrono::seconds(2), m_environment.now, [this] { liveRefresh(); })
{ }

CountingScheduler::~CountingScheduler()
{
    // A worker may still be busy counting ahead; the flag set here lets it stop before its next
    // split. It holds its own share of the task, so the flag outlives the scheduler.
    cancelAhead();
}

CountingSnapshot CountingScheduler::countingSnapshot() const
{
    // Calling an empty std::function throws, so an environment without a snapshot source gets a
    // default snapshot.
    return m_environment.snapshot ? m_environment.snapshot() : CountingSnapshot();
}

namespace {

/// What every count request takes from the model as it stands.
template <typename Request> Request requestFrom(const StatisticsModel& model, const CountingSnapshot& snapshot)
{
    Request request;
    request.store = &model.store();
    request.snapshot = snapshot;
    request.sourceId = recordIdOf(model.selection());
    request.filters = model.filters();
    request.chosenRange = model.chosenRange();
    return request;
}

} // namespace

StatisticsCounting::LoadRequest CountingScheduler::loadRequest() const
{
    auto request = requestFrom<StatisticsCounting::LoadRequest>(m_model, countingSnapshot());
    request.selected = m_model.selected();
    request.split = m_model.split(request.selected);
    request.overTime = overTimeSet();
    request.storedSplits = m_model.storedSplits();
    // Noted before the load applies any counts: its later steps ask this value, not the model,
    // whether they belong to a first load or a reload.
    request.beganEmpty = m_model.groups().empty();
    return request;
}

StatisticsCounting::SelectedRequest CountingScheduler::selectedRequest(const Statistic& statistic) const
{
    auto request = requestFrom<StatisticsCounting::SelectedRequest>(m_model, countingSnapshot());
    request.statistic = statistic;
    request.split = m_model.split(statistic);
    request.overTime = m_model.chartStyle(statistic) == ChartStyle::overTime;
    request.histogram = m_model.histogram();
    request.photoCount = m_model.photoCount();
    return request;
}

std::set<std::string> CountingScheduler::overTimeSet() const
{
    std::set<std::string> ids;
    for (const Statistic& statistic : Statistic::all()) {
        // A chosen split wins over a stored over-time style: with both set, the statistic stays
        // out of the set. mergeLoaded drops over-time tables by the same rule.
        if (!m_model.split(statistic) && m_model.storedChartStyle(statistic) == ChartStyle::overTime) {
            ids.insert(statistic.id);
        }
    }
    return ids;
}

CountUpdate::Choices CountingScheduler::countChoices(const Statistic& statistic) const
{
    return {m_model.storedSplitId(statistic.id), m_model.chartStyle(statistic) == ChartStyle::overTime};
}

void CountingScheduler::selectionChanged()
{
    cancelAhead();
    // Started, not awaited: each looks at the model afresh when it runs.
    QTimer::singleShot(0, this, [this] { ensureSplitCounts(); });
    QTimer::singleShot(0, this, [this] { ensureOverTimeCounts(); });
    // A partial model, or counts stale for the range, need their plain counts renewed first, so
    // neither path counts ahead here; recount(false) does that itself once its result lands.
    if (m_model.isPartial()) {
        QTimer::singleShot(0, this, [this] { liveRefresh(); });
        return;
    }
    if (m_model.staleForRange().contains(m_model.selected().id)) {
        QTimer::singleShot(0, this, [this] { recount(false); });
        return;
    }
    countAhead();
}

void CountingScheduler::countLens()
{
    cancelAhead();
    const int serial = m_serial;
    const FilterSet filters = m_model.filters();
    // The worker gets copies of the filters and histogram, since the model may change while it
    // counts; the store is shared by pointer.
    Background::run(
        *m_environment.counting, this,
        [filters, histogram = m_model.histogram(), store = &m_model.store(), snapshot = countingSnapshot()] {
            return StatisticsCounting::lensCount(Statistic::narrowedByLens(), filters, histogram, snapshot, *store);
        },
        [this, serial, filters](const LensCounted& result) {
            // The range is part of what was counted: a lens count made for an older range is late too.
            if (m_serial != serial || m_model.filters() != filters) {
                return;
            }
            m_target.applyCounts(CountUpdate::lens(result, Statistic::narrowedByLens().id));
        });
}

// Split and over-time counts made on demand for the statistic on screen ------------------------------

QFuture<void> CountingScheduler::countSplit(const Statistic& statistic)
{
    const std::optional<Split> chosen = m_model.split(statistic);
    if (!chosen) {
        return QtFuture::makeReadyFuture();
    }
    if (const auto counted = m_model.splitCounted().find(statistic.id);
        counted != m_model.splitCounted().end() && counted->second.split == chosen->dimension.id) {
        return QtFuture::makeReadyFuture();
    }
    const int serial = m_serial;
    const FilterSet filters = m_model.filters();
    Completion done;
    Background::run(
        *m_environment.counting, this,
        [statistic, split = *chosen, filters, histogram = m_model.histogram(), store = &m_model.store(),
            snapshot = countingSnapshot()] {
            return StatisticsCounting::readSplit(statistic, split, filters, histogram, snapshot.reader(*store, false));
        },
        [this, serial, filters, statistic, splitId = chosen->dimension.id, done](const SplitCounted& counts) {
            // A load started meanwhile has raised m_serial, and changed filters or another chosen
            // split mean the result answers an old question. It is then dropped, and countAhead is
            // not called either.
            if (m_serial == serial && m_model.filters() == filters && m_model.storedSplitId(statistic.id) == splitId) {
                // applyAheadSplit may have delivered this split while the count ran; what is there
                // stays.
                if (!m_model.splitCounted().contains(statistic.id)) {
                    m_target.applyCounts(CountUpdate::split(statistic.id, counts));
                }
                countAhead();
            }
            // Finished for late results too, or whoever waits on the future would wait for good.
            done.finish();
        });
    return done.future();
}

QFuture<void> CountingScheduler::ensureSplitCounts()
{
    const Statistic statistic = m_model.selected();
    if (m_model.groups().empty()) {
        return QtFuture::makeReadyFuture();
    }
    return countSplit(statistic);
}

QFuture<void> CountingScheduler::ensureOverTimeCounts()
{
    Completion done;
    ensureOverTime(done);
    return done.future();
}

// Takes the Completion from its caller so that the closing step of a full load can hand over its
// own: the load's future then finishes only once the over-time table is dealt with.
void CountingScheduler::ensureOverTime(Completion done)
{
    const Statistic statistic = m_model.selected();
    if (m_model.chartStyle(statistic) != ChartStyle::overTime || m_model.overTimeCounted().contains(statistic.id)
        || m_model.groups().empty()) {
        done.finish();
        return;
    }
    // A table made ahead spares the read and lands within this call.
    if (std::optional<OverTimeCounted> madeAhead = takeAheadOverTime(statistic)) {
        applyTakenOverTime(*madeAhead, statistic);
        done.finish();
        return;
    }
    const int serial = m_serial;
    const FilterSet filters = m_model.filters();
    Background::run(
        *m_environment.counting, this,
        [statistic, filters, histogram = m_model.histogram(), store = &m_model.store(), snapshot = countingSnapshot()] {
            return StatisticsCounting::readOverTime(statistic, filters, histogram, snapshot.reader(*store, false));
        },
        [this, serial, filters, statistic, done](const OverTimeRead& read) {
            // The conditions from the start are asked again, as the style may have changed, or
            // applyAheadOverTime may have put in a table, while this one was counted.
            if (m_serial == serial && m_model.filters() == filters
                && m_model.chartStyle(statistic) == ChartStyle::overTime
                && !m_model.overTimeCounted().contains(statistic.id)) {
                m_target.applyCounts(CountUpdate::overTime(statistic.id, read.counted, read.overTime));
            }
            done.finish();
        });
}

void CountingScheduler::applyTakenOverTime(const OverTimeCounted& table, const Statistic& statistic)
{
    // Ahead, only the table is kept, so the plain counts are derived from it as key totals over
    // the counted dimension. Both go in as one update and so agree with each other.
    const Dimension& counted = StatisticsCounting::overTimeDimension(statistic, m_model.filters(), m_model.histogram());
    m_target.applyCounts(
        CountUpdate::overTime(statistic.id, Counted{SplitCount::keyTotals(table.counts, counted), counted.id}, table));
}

} // namespace corvel
