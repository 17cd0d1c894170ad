#pragma once

#include <QFuture>
#include <QObject>
#include <QString>

#include <bitset>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "charts/ChartHover.h"
#include "common/Completion.h"
#include "common/SourceSelection.h"
#include "common/ThrottledCall.h"
#include "stats/FilterSet.h"
#include "stats/MonthHistogram.h"
#include "stats/OverTimeSummary.h"
#include "stats/RefreshThrottle.h"
#include "stats/Split.h"
#include "stats/SplitSummary.h"
#include "stats/Statistic.h"
#include "stats/StatisticSummary.h"
#include "stats/StatisticsCounting.h"
#include "stats/StatisticsCounts.h"
#include "statsmodel/CountStore.h"
#include "views/SavedViews.h"
#include "views/ShareCard.h"

class QThreadPool;

namespace corvel {

class MediaStore;
class StoredChoices;
class ThreadPools;

/// The state of one statistics screen for one source selection (a source, or all sources): what is
/// shown and how, and the counts that fill it. Lives on the GUI thread; every count runs on a
/// counting pool, from the statistics snapshot or through the store's reader connections, and comes
/// back as one change. Late results are told apart by generation counters noted when the work starts.
class StatisticsModel : public QObject {
    Q_OBJECT

public:
    using Instant = RefreshThrottle::Instant;

    /// Where the model counts and what time it is; tests give their own clock.
    struct Environment {
        QThreadPool* counting = nullptr; ///< user-initiated counts
        QThreadPool* ahead = nullptr; ///< counting ahead, at background priority
        std::function<Instant()> now;
        /// The statistics snapshot of the data now stored; without it every count reads SQL.
        std::function<CountingSnapshot()> snapshot = {};
    };

    /// The continuous clock (time asleep counts) as the throttles' instant.
    static Instant continuousNow();
    /// Counting at user-initiated priority, counting ahead in the background, on the continuous clock.
    static Environment environment(ThreadPools& pools);

    StatisticsModel(MediaStore& store, SourceSelection selection, QString sourceName, bool isSample,
        std::int64_t photoCount, StoredChoices& choices, Environment environment, QObject* parent = nullptr);
    ~StatisticsModel() override;

    // Constants -------------------------------------------------------------------------------------
    MediaStore& store() const { return m_store; }
    const SourceSelection& selection() const { return m_selection; }
    const QString& sourceName() const { return m_sourceName; }
    bool isSample() const { return m_isSample; }
    StoredChoices& choices() const { return m_choices; }

    // Observed state ----------------------------------------------------------------------------------
    std::int64_t photoCount() const { return m_counts.photoCount(); }
    const Statistic& selected() const { return m_selected; }
    const std::optional<std::string>& hoveredKey() const { return m_hoveredKey; }
    const std::optional<HoveredSegment>& hoveredSegment() const { return m_hoveredSegment; }
    const std::optional<std::string>& hoveredColumn() const { return m_hoveredColumn; }
    const std::optional<std::string>& hoveredCellLine() const { return m_hoveredCellLine; }
    bool handleFocused() const { return m_handleFocused; }
    bool lensListOpen() const { return m_lensListOpen; }
    bool splitListOpen() const { return m_splitListOpen; }
    bool savedListOpen() const { return m_savedListOpen; }
    const FilterSet& filters() const { return m_counts.filters(); }
    const std::map<std::string, SplitCounted>& splitCounted() const { return m_counts.splitCounted(); }
    const std::map<std::string, OverTimeCounted>& overTimeCounted() const { return m_counts.overTimeCounted(); }
    bool isOnScreen() const { return m_isOnScreen; }
    const std::optional<DateRange>& chosenRange() const { return m_chosenRange; }
    const std::map<std::string, std::vector<GroupCount>>& groups() const { return m_counts.groups(); }
    const std::map<std::string, std::string>& countedBy() const { return m_counts.countedBy(); }
    const std::map<std::string, std::string>& lensBrands() const { return m_counts.lensBrands(); }
    const std::vector<std::string>& brandOrder() const { return m_counts.brandOrder(); }
    const MonthHistogram& histogram() const { return m_counts.histogram(); }
    std::int64_t rangeCount() const { return m_counts.rangeCount(); }
    const std::optional<DateRange>& countedRange() const { return m_counts.countedRange(); }
    const std::set<std::string>& staleForRange() const { return m_counts.staleForRange(); }
    int rangeGeneration() const { return m_rangeGeneration; }
    bool scanInProgress() const { return m_scanInProgress; }
    bool isPartial() const { return m_isPartial; }
    std::int64_t sourceCount() const { return m_counts.sourceCount(); }
    /// The last load could not read the list of sources: an error, not an empty store.
    bool sourcesReadFailed() const { return m_counts.sourcesReadFailed(); }
    const std::optional<HeaderCoverage>& headerCoverage() const { return m_counts.headerCoverage(); }
    const std::vector<GroupCount>& lenses() const { return m_counts.lenses(); }
    int serial() const { return m_serial; }
    int liveSerial() const { return m_liveSerial; }
    std::optional<double> lensCropFactor() const { return m_counts.lensCropFactor(); }
    int revision() const { return m_revision; }
    const std::map<std::string, ChartStyle>& drawnBeforeOverTime() const { return m_drawnBeforeOverTime; }

    // State that steers background work, not observed ------------------------------------------------
    bool dragging() const { return m_dragging; }
    bool fullLoadRunning() const { return m_fullLoadRunning; }
    bool aheadRunning() const { return m_aheadTask != nullptr; }
    const std::map<std::string, SplitCounted>& ahead() const { return m_ahead; }
    const std::optional<OverTimeCounted>& aheadOverTime() const { return m_aheadOverTime; }
    const RefreshThrottle& rangeThrottle() const { return m_rangeRecount.throttle(); }
    const RefreshThrottle& throttle() const { return m_liveRecount.throttle(); }
    bool rangeTrailingWaits() const { return m_rangeRecount.waits(); }
    bool trailingWaits() const { return m_liveRecount.waits(); }

    // Selection and view choices -----------------------------------------------------------------------
    void setSelected(const Statistic& statistic);
    void setHoveredKey(const std::optional<std::string>& key);
    void setHoveredSegment(const std::optional<HoveredSegment>& segment);
    void setHoveredColumn(const std::optional<std::string>& column);
    void setHoveredCellLine(const std::optional<std::string>& line);
    void setHandleFocused(bool focused);
    void setLensListOpen(bool open);
    void setSplitListOpen(bool open);
    void setSavedListOpen(bool open);
    bool hasActiveControl() const;
    bool anyListOpen() const;

    ChartStyle storedChartStyle(const Statistic& statistic) const;
    void setChartStyle(ChartStyle style, const Statistic& statistic);
    std::optional<std::string> storedSplitId(const std::string& statisticId) const;
    std::optional<Split> split(const Statistic& statistic) const;
    void setSplit(const std::optional<Split>& split, const Statistic& statistic);
    std::map<std::string, Split> storedSplits() const;
    void setLens(const std::optional<std::string>& lens);
    SavedView currentState() const;
    void apply(const SavedView& view);

    // Loading, ranges and refreshes ---------------------------------------------------------------------
    /// The first load of the model's life; later calls give that load's future.
    QFuture<void> load();
    QFuture<void> fullLoad(bool rangeChanged);
    void setRange(std::optional<DateRange> range, bool settled);
    QFuture<void> recount(bool drag);
    void setOnScreen(bool onScreen);
    void setScanInProgress(bool scanning);
    void setPartial(bool partial);
    void scheduleLiveRefresh();
    QFuture<void> refresh();
    QFuture<void> liveRefresh();

    // Split and over-time counts --------------------------------------------------------------------------
    QFuture<void> countSplit(const Statistic& statistic);
    QFuture<void> ensureSplitCounts();
    QFuture<void> ensureOverTimeCounts();

    // Counting ahead ---------------------------------------------------------------------------------------
    void countAhead();
    void cancelAhead();
    std::optional<SplitCounted> takeAheadSplit(const Split& split, const Statistic& statistic) const;
    std::optional<OverTimeCounted> takeAheadOverTime(const Statistic& statistic) const;
    void keepAsAhead(const SplitCounted& counts, const Statistic& statistic);

    // Screen outputs -----------------------------------------------------------------------------------------
    ChartStyle chartStyle(const Statistic& statistic) const;
    bool overTimeReady(const Statistic& statistic) const;
    ChartStyle drawnChartStyle(const Statistic& statistic) const;
    Statistic shownStatistic(const Statistic& statistic) const;
    struct Summary {
        Statistic counted;
        StatisticSummary summary;
    };
    std::optional<Summary> summary(const Statistic& statistic) const;
    std::optional<SplitSummary> splitSummary(const Statistic& statistic) const;
    std::optional<OverTimeSummary> overTimeSummary(const Statistic& statistic) const;
    std::optional<ShareCard> shareCard() const;
    std::string emptyMessage(const Statistic& statistic, const std::optional<StatisticSummary>& summary) const;
    std::optional<std::string> coverageNote(const Statistic& statistic) const;
    std::optional<std::int64_t> undatedOutsideRange() const;

    // Menu queries -----------------------------------------------------------------------------------------------
    std::optional<Statistic> previousStatistic() const;
    std::optional<Statistic> nextStatistic() const;
    bool canChangeChartKind() const;
    bool canSaveView(const SavedViews& saved) const;

signals:
    void photoCountChanged();
    void selectedChanged();
    void hoveredKeyChanged();
    void hoveredSegmentChanged();
    void hoveredColumnChanged();
    void hoveredCellLineChanged();
    void handleFocusedChanged();
    void lensListOpenChanged();
    void splitListOpenChanged();
    void savedListOpenChanged();
    void filtersChanged();
    void splitCountedChanged();
    void overTimeCountedChanged();
    void isOnScreenChanged();
    void chosenRangeChanged();
    void groupsChanged();
    void countedByChanged();
    void lensBrandsChanged();
    void brandOrderChanged();
    void histogramChanged();
    void rangeCountChanged();
    void countedRangeChanged();
    void staleForRangeChanged();
    void rangeGenerationChanged();
    void scanInProgressChanged();
    void isPartialChanged();
    void sourceCountChanged();
    void sourcesReadFailedChanged();
    void headerCoverageChanged();
    void lensesChanged();
    void serialChanged();
    void liveSerialChanged();
    void lensCropFactorChanged();
    void revisionChanged();
    void drawnBeforeOverTimeChanged();
    /// Once after every change of what the screen shows of the statistic: counts, choices, ranges,
    /// scan state; not hover, focus or open lists. Follows the changes' own signals.
    void shownChanged();

private:
    enum class Field {
        photoCount,
        selected,
        hoveredKey,
        hoveredSegment,
        hoveredColumn,
        hoveredCellLine,
        handleFocused,
        lensListOpen,
        splitListOpen,
        savedListOpen,
        filters,
        splitCounted,
        overTimeCounted,
        isOnScreen,
        chosenRange,
        groups,
        countedBy,
        lensBrands,
        brandOrder,
        histogram,
        rangeCount,
        countedRange,
        staleForRange,
        rangeGeneration,
        scanInProgress,
        isPartial,
        sourceCount,
        sourcesReadFailed,
        headerCoverage,
        lenses,
        serial,
        liveSerial,
        lensCropFactor,
        revision,
        drawnBeforeOverTime,
        count
    };

    /// Holds back the change signals until the outermost change ends, so that a reader never sees
    /// half of an applied result.
    class Change {
    public:
        explicit Change(StatisticsModel& model);
        ~Change();
        Change(const Change&) = delete;
        Change& operator=(const Change&) = delete;

    private:
        StatisticsModel& m_model;
    };

    struct AheadTask;
    struct LoadNote;

    template <typename T> void assign(T& field, T value, Field which)
    {
        if (field == value) {
            return;
        }
        field = std::move(value);
        changed(which);
    }
    void changed(Field which);
    void noteChanged(StatisticsFields fields);
    /// Takes in one count result, as one change.
    void applyCounts(const CountUpdate& update);
    CountUpdate::Choices countChoices(const Statistic& statistic) const;
    void emitChanged(Field which);
    static bool affectsShown(Field which);
    void flushChanges();

    void selectionChanged(const Statistic& previous);
    void keepRangeForLoad(const std::optional<DateRange>& range);
    std::set<std::string> overTimeSet() const;
    StatisticsCounting::LoadRequest loadRequest() const;
    StatisticsCounting::SelectedRequest selectedRequest(const Statistic& statistic) const;
    CountingSnapshot countingSnapshot() const;

    // Loading.
    void runLoad(int serial, bool rangeChanged, Completion done);
    void ensureOverTime(Completion done);
    void runPasses(const std::shared_ptr<LoadNote>& note);
    /// Applies the quick pass once it and the brand order it waits for are counted, then starts the
    /// full pass.
    void quickPassCounted(const std::shared_ptr<LoadNote>& note);
    bool loadIsLate(const LoadNote& note) const;
    /// A load that ends without applying clears the running flag unless a newer load owns it.
    void endLoad(const LoadNote& note);
    void mergeLoaded(LoadedCounts& loaded, const LoadNote& note) const;
    LoadedCounts carryOver() const;

    // Ranges and refreshes.

    // Split and over-time counts.
    void applyTakenOverTime(const OverTimeCounted& table, const Statistic& statistic);

    // Counting ahead.
    bool aheadValidFor(const Statistic& statistic) const;
    void startAhead(const Statistic& statistic, bool overTime, std::vector<Split> splits);
    void applyAheadOverTime(
        const OverTimeCounted& table, const FilterSet& filters, const Statistic& statistic, int generation);
    void applyAheadSplit(
        const SplitCounted& counts, const FilterSet& filters, const Statistic& statistic, int generation);
    void aheadEnded(int generation);

    std::optional<StatisticSummary::Timeline> yearAxisSpan(const Statistic& statistic, bool byMonth) const;

    MediaStore& m_store;
    const SourceSelection m_selection;
    const QString m_sourceName;
    const bool m_isSample;
    StoredChoices& m_choices;
    const Environment m_environment;

    Statistic m_selected;
    std::optional<std::string> m_hoveredKey;
    std::optional<HoveredSegment> m_hoveredSegment;
    std::optional<std::string> m_hoveredColumn;
    std::optional<std::string> m_hoveredCellLine;
    bool m_handleFocused = false;
    bool m_lensListOpen = false;
    bool m_splitListOpen = false;
    bool m_savedListOpen = false;
    CountStore m_counts;
    bool m_isOnScreen = false;
    bool m_countsAhead = true;
    std::map<std::string, SplitCounted> m_ahead;
    std::optional<OverTimeCounted> m_aheadOverTime;
    std::optional<std::string> m_aheadStatistic;
    std::optional<FilterSet> m_aheadFilters;
    std::shared_ptr<AheadTask> m_aheadTask;
    int m_aheadSerial = 0;
    bool m_dragging = false;
    bool m_fullLoadRunning = false;
    std::optional<DateRange> m_chosenRange;
    int m_rangeGeneration = 0;
    bool m_scanInProgress = false;
    bool m_isPartial = false;
    std::optional<QFuture<void>> m_loading;
    int m_serial = 0;
    int m_liveSerial = 0;
    /// Recounts while the date band is dragged, at most every 0.1 s.
    ThrottledCall m_rangeRecount;
    /// Refreshes while a first scan adds items, at most every 2 s.
    ThrottledCall m_liveRecount;
    int m_revision = 0;
    std::map<std::string, ChartStyle> m_drawnBeforeOverTime;

    int m_changeDepth = 0;
    std::bitset<static_cast<std::size_t>(Field::count)> m_pending;
};

} // namespace corvel
