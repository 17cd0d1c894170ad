#pragma once

#include <QFuture>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "charts/ChartHover.h"
#include "common/ChangeBatch.h"
#include "common/Completion.h"
#include "common/Motion.h"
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
#include "statsmodel/CountingScheduler.h"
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
class StatisticsModel : public QObject, private CountingTarget {
    Q_OBJECT

public:
    using Instant = RefreshThrottle::Instant;
    using Field = StatisticsField;
    using Fields = StatisticsFields;
    /// What the screen shows of the statistic: counts, choices, ranges, scan state; not the
    /// pointer, focus or open lists, nor the counters of the work.
    static constexpr Fields shownFields
        = ~(Field::hover | Field::handleFocused | Field::lensListOpen | Field::splitListOpen | Field::savedListOpen
            | Field::isOnScreen | Field::serial | Field::liveSerial | Field::rangeGeneration);

    using Environment = CountingEnvironment;

    /// The one animation over which the screen moves from the counts it shows to counts that land in
    /// an animated change.
    static Motion countAnimation();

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
    /// What lies under the pointer: one value, so that one pointer move is one change.
    const ChartHover& hover() const { return m_hover; }
    const std::optional<std::string>& hoveredKey() const { return m_hover.key; }
    const std::optional<HoveredSegment>& hoveredSegment() const { return m_hover.segment; }
    const std::optional<std::string>& hoveredColumn() const { return m_hover.column; }
    const std::optional<std::string>& hoveredCellLine() const { return m_hover.cellLine; }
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
    int rangeGeneration() const { return m_counting->rangeGeneration(); }
    bool scanInProgress() const { return m_scanInProgress; }
    bool isPartial() const { return m_isPartial; }
    std::int64_t sourceCount() const { return m_counts.sourceCount(); }
    /// The last load could not read the list of sources: an error, not an empty store.
    bool sourcesReadFailed() const { return m_counts.sourcesReadFailed(); }
    const std::optional<HeaderCoverage>& headerCoverage() const { return m_counts.headerCoverage(); }
    const std::vector<GroupCount>& lenses() const { return m_counts.lenses(); }
    int serial() const { return m_counting->serial(); }
    int liveSerial() const { return m_counting->liveSerial(); }
    std::optional<double> lensCropFactor() const { return m_counts.lensCropFactor(); }
    int revision() const { return m_revision; }
    const std::map<std::string, ChartStyle>& drawnBeforeOverTime() const { return m_drawnBeforeOverTime; }

    /// The counts on hand, with the filters they were counted under.
    const CountStore& counts() const { return m_counts; }
    /// The counting behind the model, with the state that steers it (not observed).
    CountingScheduler& counting() const { return *m_counting; }

    // Selection and view choices -----------------------------------------------------------------------
    void setSelected(const Statistic& statistic);
    void setHover(const ChartHover& hover);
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

    // Loading, ranges and refreshes, as the counting does them ----------------------------------------
    /// The first load of the model's life; later calls give that load's future.
    QFuture<void> load();
    QFuture<void> fullLoad(bool rangeChanged);
    void setRange(std::optional<DateRange> range, bool settled);
    void setOnScreen(bool onScreen);
    void setScanInProgress(bool scanning);
    void setPartial(bool partial);
    void scheduleLiveRefresh();
    QFuture<void> refresh();
    QFuture<void> liveRefresh();
    QFuture<void> ensureSplitCounts();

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
    std::optional<std::int64_t> undatedOutsideRange() const;

    // Menu queries -----------------------------------------------------------------------------------------------
    std::optional<Statistic> previousStatistic() const;
    std::optional<Statistic> nextStatistic() const;
    bool canChangeChartKind() const;
    bool canSaveView(const SavedViews& saved) const;

signals:
    /// Once after every outermost change, with every field it changed; `animated` when counts it
    /// brought are to be shown moving, over `countAnimation`.
    void changed(corvel::StatisticsFields fields, bool animated);

private:
    using Change = ChangeBatch<StatisticsChange>::Scope;

    template <typename T> void assign(T& field, T value, Field which)
    {
        if (field == value) {
            return;
        }
        field = std::move(value);
        noteChanged(which);
    }
    void noteChanged(StatisticsFields fields);
    void applyCounts(const CountUpdate& update) override;
    void countersMoved(StatisticsFields counters) override;

    void selectionChanged(const Statistic& previous);
    void keepRangeForLoad(const std::optional<DateRange>& range);
    /// The settled range, remembered for the selection.
    void keepChosenRange(const std::optional<DateRange>& range);

    std::optional<StatisticSummary::Timeline> yearAxisSpan(const Statistic& statistic, bool byMonth) const;

    MediaStore& m_store;
    const SourceSelection m_selection;
    const QString m_sourceName;
    const bool m_isSample;
    StoredChoices& m_choices;

    Statistic m_selected;
    ChartHover m_hover;
    bool m_handleFocused = false;
    bool m_lensListOpen = false;
    bool m_splitListOpen = false;
    bool m_savedListOpen = false;
    CountStore m_counts;
    std::unique_ptr<CountingScheduler> m_counting;
    bool m_isOnScreen = false;
    std::optional<DateRange> m_chosenRange;
    bool m_scanInProgress = false;
    bool m_isPartial = false;
    int m_revision = 0;
    std::map<std::string, ChartStyle> m_drawnBeforeOverTime;

    ChangeBatch<StatisticsChange> m_changes;
};

} // namespace corvel
