/*
 * Holds the choices and state of one statistics screen and turns changes to them into batched
 * changed signals. Setters store a field through assign, which notes it only when it differs, and
 * leave the counting to the CountingScheduler, whose results come back through applyCounts into
 * the CountStore. Chart kinds, splits and the settled date range are also kept in the stored
 * choices, and the first two are checked against what the statistic offers when read back.
 * setChartStyle, setSplit and setRange open a Change scope, which joins their notes into one
 * signal.
 */
#include "statsmodel/StatisticsModel.h"

#include <QThreadPool>
#include <QTimer>

#include <algorithm>

#include "common/Background.h"
#include "common/EaseInOut.h"
#include "common/StoredChoices.h"
#include "common/ThreadPools.h"
#include "platform/ContinuousClock.h"
#include "stats/DateRangeMemory.h"

namespace corvel {

StatisticsModel::Instant StatisticsModel::continuousNow()
{
    return Instant(std::chrono::duration_cast<Instant::duration>(ContinuousClock::now().time_since_epoch()));
}

StatisticsModel::Environment StatisticsModel::environment(ThreadPools& pools)
{
    return Environment{&pools.userInitiated(), &pools.background(), &continuousNow};
}

namespace {

FilterSet initialFilters(const SourceSelection& selection)
{
    FilterSet filters;
    filters.mediaKinds = {MediaKind::photo};
    if (selection) {
        filters.sourceIds = std::set<std::int64_t>{selection->value};
    }
    return filters;
}

} // namespace

StatisticsModel::StatisticsModel(MediaStore& store, SourceSelection selection, QString sourceName, bool isSample,
    std::int64_t photoCount, StoredChoices& choices, Environment environment, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_selection(selection)
    , m_sourceName(std::move(sourceName))
    , m_isSample(isSample)
    , m_choices(choices)
    , m_selected(Statistic::all().front())
    , m_counts(photoCount, initialFilters(selection))
    , m_counting(
          std::make_unique<CountingScheduler>(*this, static_cast<CountingTarget&>(*this), std::move(environment)))
    , m_changes([this](const StatisticsChange& change) { emit changed(change.fields, change.animated); })
{
    // Set directly rather than through assign: nobody can be connected yet, so there is no change
    // to signal. The range goes into m_chosenRange here, not into the filters.
    m_chosenRange = DateRangeMemory(m_choices).load(recordIdOf(selection));
}

StatisticsModel::~StatisticsModel() = default;

Motion StatisticsModel::countAnimation()
{
    return Motion{350, easeInOut()};
}

void StatisticsModel::noteChanged(StatisticsFields fields)
{
    // The false does not cancel an animation: StatisticsChange joins the flags with or, so counts
    // noted as animated in the same batch stay animated.
    m_changes.note({fields, false});
}

void StatisticsModel::applyCounts(const CountUpdate& update)
{
    const StatisticsFields changed = m_counts.apply(update);
    // Counts that land as they were move nothing.
    m_changes.note({changed, update.animated && bool(changed)});
}

void StatisticsModel::countersMoved(StatisticsFields counters)
{
    noteChanged(counters);
}

// Selection ---------------------------------------------------------------------------------------------

void StatisticsModel::setSelected(const Statistic& statistic)
{
    // Copied, since the assignment overwrites m_selected and selectionChanged needs both values to
    // tell a real move from choosing the same statistic again.
    const Statistic previous = m_selected;
    assign(m_selected, statistic, Field::selected);
    selectionChanged(previous);
}

void StatisticsModel::selectionChanged(const Statistic& previous)
{
    if (m_selected != previous) {
        m_counting->selectionChanged();
    }
}

void StatisticsModel::setHover(const ChartHover& hover)
{
    assign(m_hover, hover, Field::hover);
}

void StatisticsModel::setHandleFocused(bool focused)
{
    assign(m_handleFocused, focused, Field::handleFocused);
}

void StatisticsModel::setLensListOpen(bool open)
{
    assign(m_lensListOpen, open, Field::lensListOpen);
}

void StatisticsModel::setSplitListOpen(bool open)
{
    assign(m_splitListOpen, open, Field::splitListOpen);
}

void StatisticsModel::setSavedListOpen(bool open)
{
    assign(m_savedListOpen, open, Field::savedListOpen);
}

bool StatisticsModel::hasActiveControl() const
{
    return m_handleFocused || anyListOpen();
}

bool StatisticsModel::anyListOpen() const
{
    return m_lensListOpen || m_splitListOpen || m_savedListOpen;
}

// Stored choices ------------------------------------------------------------------------------------------

ChartStyle StatisticsModel::storedChartStyle(const Statistic& statistic) const
{
    const std::optional<std::string> text = m_choices.text(ChoiceKey::chartStyle(statistic.id));
    const std::optional<ChartStyle> style = text ? chartStyleFromRawValue(*text) : std::nullopt;
    // A stored kind holds only if it parses and this statistic offers it; otherwise the default is
    // used, and the stored text is left alone.
    if (!style || std::find(statistic.charts.begin(), statistic.charts.end(), *style) == statistic.charts.end()) {
        return statistic.defaultChart();
    }
    return *style;
}

void StatisticsModel::setChartStyle(ChartStyle style, const Statistic& statistic)
{
    if (std::find(statistic.charts.begin(), statistic.charts.end(), style) == statistic.charts.end()) {
        return;
    }
    Change change(m_changes);
    // Read before the new choice is stored. Going from a drawn bar chart to over-time notes bar
    // under this statistic's id; choosing over-time while it is already drawn leaves the earlier
    // note in place.
    const ChartStyle drawn = drawnChartStyle(statistic);
    if (style == ChartStyle::overTime && drawn != ChartStyle::overTime) {
        m_drawnBeforeOverTime[statistic.id] = drawn;
        noteChanged(Field::drawnBeforeOverTime);
    }
    m_choices.set(ChoiceKey::chartStyle(statistic.id), std::string(rawValue(style)));
    // The stored choice is no observed field, so the revision count is what tells views, and the
    // ShownStatistic cache, that a choice changed.
    ++m_revision;
    noteChanged(Field::revision);
    if (style == ChartStyle::overTime) {
        // Runs from the event loop, after this call has returned. The scheduler is the context
        // object, so the call is dropped if the scheduler is destroyed first.
        QTimer::singleShot(0, m_counting.get(), [this] { m_counting->ensureOverTimeCounts(); });
    }
}

std::optional<std::string> StatisticsModel::storedSplitId(const std::string& statisticId) const
{
    return m_choices.text(ChoiceKey::split(statisticId));
}

std::optional<Split> StatisticsModel::split(const Statistic& statistic) const
{
    const std::optional<std::string> id = storedSplitId(statistic.id);
    if (!id) {
        return std::nullopt;
    }
    for (const Split& offered : Split::offeredBy(statistic)) {
        if (offered.dimension.id == *id) {
            return offered;
        }
    }
    return std::nullopt;
}

std::map<std::string, Split> StatisticsModel::storedSplits() const
{
    std::map<std::string, Split> splits;
    for (const Statistic& statistic : Statistic::all()) {
        if (std::optional<Split> chosen = split(statistic)) {
            splits.emplace(statistic.id, std::move(*chosen));
        }
    }
    return splits;
}

void StatisticsModel::setSplit(const std::optional<Split>& chosen, const Statistic& statistic)
{
    Change change(m_changes);
    // Closed before the checks, so the list closes also when the choice is refused or is the one
    // already made.
    setSplitListOpen(false);
    if (chosen) {
        const std::vector<Split> offered = Split::offeredBy(statistic);
        if (std::find(offered.begin(), offered.end(), *chosen) == offered.end()) {
            return;
        }
    }
    if (chosen == split(statistic)) {
        return;
    }
    if (chosen) {
        m_choices.set(ChoiceKey::split(statistic.id), chosen->dimension.id);
    } else {
        m_choices.remove(ChoiceKey::split(statistic.id));
    }
    // The counts on hand belong to the split being left. They are handed to keepAsAhead first,
    // because dropSplit is what removes them from the store that counted points into.
    if (const auto counted = m_counts.splitCounted().find(statistic.id); counted != m_counts.splitCounted().end()) {
        m_counting->keepAsAhead(counted->second, statistic);
        noteChanged(m_counts.dropSplit(statistic.id));
    }
    ++m_revision;
    noteChanged(Field::revision);
    if (!chosen) {
        QTimer::singleShot(0, m_counting.get(), [this] { m_counting->ensureOverTimeCounts(); });
        return;
    }
    // Counts made ahead land within this Change, so the new split and its counts reach the views
    // in one signal and no count is started.
    if (std::optional<SplitCounted> madeAhead = m_counting->takeAheadSplit(*chosen, statistic)) {
        applyCounts(CountUpdate::split(statistic.id, *madeAhead));
        return;
    }
    QTimer::singleShot(0, m_counting.get(), [this, statistic] { m_counting->countSplit(statistic); });
}

// Lens filter ----------------------------------------------------------------------------------------------

void StatisticsModel::setLens(const std::optional<std::string>& lens)
{
    const StatisticsFields lensChanged = m_counts.setLens(lens);
    if (!lensChanged) {
        return;
    }
    noteChanged(lensChanged);
    m_counting->countLens();
}

// Saved views ---------------------------------------------------------------------------------------------------

SavedView StatisticsModel::currentState() const
{
    // The view records the stored chart kind, not the one drawn at the moment, and the range in
    // the filters, which may be one not yet settled.
    const std::optional<Split> chosen = split(m_selected);
    return SavedView::make({}, m_selected.id, storedChartStyle(m_selected),
        chosen ? std::optional<std::string>(chosen->dimension.id) : std::nullopt, m_counts.filters().dateRange,
        m_counts.filters().lens);
}

void StatisticsModel::apply(const SavedView& view)
{
    const Statistic* statistic = Statistic::byId(view.statistic);
    if (statistic == nullptr) {
        return;
    }
    setSelected(*statistic);
    if (statistic->traits.narrowsByLens) {
        // Only a lens among the counted ones is taken over; another, or none in the view, clears
        // the filter. Statistics that do not narrow by lens leave it as it is.
        const bool counted = view.lens
                             && std::any_of(m_counts.lenses().begin(), m_counts.lenses().end(),
                                 [&](const GroupCount& lens) { return lens.key == *view.lens; });
        setLens(counted ? view.lens : std::nullopt);
    }
    if (m_counts.groups().empty()) {
        keepRangeForLoad(view.range);
    } else if ((view.range ? view.range->clamped(m_counts.histogram()) : std::nullopt)
               != m_counts.filters().dateRange) {
        // The test above compares the clamped range, which is what setRange would put in the
        // filters, so a view that clamps to the current range is not set again.
        setRange(view.range, true);
    }
    // A split the statistic does not offer leaves the current one in place; a view without a split
    // removes it.
    if (view.split) {
        for (const Split& offered : Split::offeredBy(*statistic)) {
            if (offered.dimension.id == *view.split) {
                setSplit(offered, *statistic);
            }
        }
    } else {
        setSplit(std::nullopt, *statistic);
    }
    if (view.chartKind && *view.chartKind != storedChartStyle(*statistic)) {
        setChartStyle(*view.chartKind, *statistic);
    }
}

void StatisticsModel::keepRangeForLoad(const std::optional<DateRange>& range)
{
    // Without a histogram the range cannot be fitted yet; the load fits the chosen range when it has one.
    keepChosenRange(range);
    // Before the load has started, keeping the range is enough; after that, a full load is asked
    // for so that the new range is picked up.
    if (m_counting->loadStarted()) {
        m_counting->fullLoad(false);
    }
}

void StatisticsModel::keepChosenRange(const std::optional<DateRange>& range)
{
    assign(m_chosenRange, range, Field::chosenRange);
    DateRangeMemory(m_choices).save(range, recordIdOf(m_selection));
}

// Loading, ranges and refreshes ---------------------------------------------------------------------------

QFuture<void> StatisticsModel::load()
{
    return m_counting->load();
}

QFuture<void> StatisticsModel::fullLoad(bool rangeChanged)
{
    return m_counting->fullLoad(rangeChanged);
}

void StatisticsModel::setRange(std::optional<DateRange> range, bool settled)
{
    Change change(m_changes);
    // Clamping to the histogram can leave no range. The clamped range is what gets filtered and,
    // once settled, remembered.
    if (range) {
        range = range->clamped(m_counts.histogram());
    }
    const StatisticsFields moved = m_counts.setRange(range);
    noteChanged(moved);
    if (settled) {
        keepChosenRange(range);
    }
    // Called even when nothing moved: a range first set unsettled and then settled at the same
    // place arrives here with moved empty but settled true.
    m_counting->rangeSet(settled, bool(moved));
}

void StatisticsModel::setOnScreen(bool onScreen)
{
    if (m_isOnScreen == onScreen) {
        return;
    }
    // The field is stored before the counting is told, so that the new state is already in place.
    // Coming on screen starts the counts ahead, leaving cancels them.
    assign(m_isOnScreen, onScreen, Field::isOnScreen);
    onScreen ? m_counting->countAhead() : m_counting->cancelAhead();
}

void StatisticsModel::setScanInProgress(bool scanning)
{
    if (m_scanInProgress == scanning) {
        return;
    }
    assign(m_scanInProgress, scanning, Field::scanInProgress);
    // The reverse of setOnScreen: a running scan cancels the counts ahead, and its end starts them
    // again.
    scanning ? m_counting->cancelAhead() : m_counting->countAhead();
}

void StatisticsModel::setPartial(bool partial)
{
    if (m_isPartial == partial) {
        return;
    }
    assign(m_isPartial, partial, Field::isPartial);
    partial ? m_counting->cancelAhead() : m_counting->countAhead();
}

void StatisticsModel::scheduleLiveRefresh()
{
    m_counting->scheduleLiveRefresh();
}

QFuture<void> StatisticsModel::refresh()
{
    return m_counting->refresh();
}

QFuture<void> StatisticsModel::liveRefresh()
{
    return m_counting->liveRefresh();
}

QFuture<void> StatisticsModel::ensureSplitCounts()
{
    return m_counting->ensureSplitCounts();
}

// Menu queries ---------------------------------------------------------------------------------------------------

std::optional<Statistic> StatisticsModel::previousStatistic() const
{
    const auto& all = Statistic::all();
    const auto found = std::find(all.begin(), all.end(), m_selected);
    if (found == all.end() || found == all.begin()) {
        return std::nullopt;
    }
    return *std::prev(found);
}

std::optional<Statistic> StatisticsModel::nextStatistic() const
{
    const auto& all = Statistic::all();
    auto found = std::find(all.begin(), all.end(), m_selected);
    if (found == all.end()) {
        // An unknown selection is taken as the first, so with A, B and C the next is B.
        found = all.begin();
    }
    const auto next = std::next(found);
    if (next == all.end()) {
        return std::nullopt;
    }
    return *next;
}

bool StatisticsModel::canChangeChartKind() const
{
    return m_selected.orderedCharts().size() >= 2 && !split(m_selected);
}

bool StatisticsModel::canSaveView(const SavedViews& saved) const
{
    const std::optional<Summary> shown = summary(m_selected);
    // Needs counts on hand with a total above zero, and room among the saved views.
    return shown && shown->summary.total > 0 && !saved.isFull();
}

} // namespace corvel
