#pragma once

#include <QFuture>
#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/Completion.h"
#include "common/ThrottledCall.h"
#include "stats/CountingSnapshot.h"
#include "stats/FilterSet.h"
#include "stats/RefreshThrottle.h"
#include "stats/Split.h"
#include "stats/Statistic.h"
#include "stats/StatisticsCounting.h"
#include "stats/StatisticsCounts.h"
#include "statsmodel/CountUpdate.h"
#include "statsmodel/StatisticsFields.h"

class QThreadPool;

namespace corvel {

class StatisticsModel;

/// Where a statistics model counts and what time it is; tests give their own clock.
struct CountingEnvironment {
    QThreadPool* counting = nullptr; ///< user-initiated counts
    QThreadPool* ahead = nullptr; ///< counting ahead, at background priority
    std::function<RefreshThrottle::Instant()> now;
    /// The statistics snapshot of the data now stored; without it every count reads SQL.
    std::function<CountingSnapshot()> snapshot = {};
};

/// What the counting writes into the model it counts for, and nothing else: count results, each
/// as one change, and word of its own counters moving. The model gives it to its scheduler alone;
/// everything else the counting reads through the model's public face.
class CountingTarget {
public:
    virtual void applyCounts(const CountUpdate& update) = 0;
    virtual void countersMoved(StatisticsFields counters) = 0;

protected:
    ~CountingTarget() = default;
};

/// The counting behind one statistics model: its loads, the recounts while the date range moves,
/// the live refreshes while a scan adds items, split and over-time counts on demand, and counting
/// ahead while the screen is idle. Every count runs on a pool of the environment and comes back
/// through the event loop, where late results are told apart by the generation counters noted when
/// the work started; what is still current goes into the model's counts as one change.
class CountingScheduler : public QObject {
public:
    CountingScheduler(const StatisticsModel& model, CountingTarget& target, CountingEnvironment environment);
    ~CountingScheduler() override;

    int serial() const { return m_serial; }
    int liveSerial() const { return m_liveSerial; }
    int rangeGeneration() const { return m_rangeGeneration; }
    bool dragging() const { return m_dragging; }
    bool fullLoadRunning() const { return m_fullLoadRunning; }
    bool loadStarted() const { return m_loading.has_value(); }
    bool aheadRunning() const { return m_aheadTask != nullptr; }
    const std::map<std::string, SplitCounted>& ahead() const { return m_ahead; }
    const std::optional<OverTimeCounted>& aheadOverTime() const { return m_aheadOverTime; }
    const RefreshThrottle& rangeThrottle() const { return m_rangeRecount.throttle(); }
    const RefreshThrottle& throttle() const { return m_liveRecount.throttle(); }
    bool rangeTrailingWaits() const { return m_rangeRecount.waits(); }
    bool trailingWaits() const { return m_liveRecount.waits(); }

    // Loading.
    QFuture<void> load();
    QFuture<void> fullLoad(bool rangeChanged);

    // The date range and live refreshes.
    /// The live range was set, dragged or settled; `moved` when it differs from the one before.
    void rangeSet(bool settled, bool moved);
    QFuture<void> recount(bool drag);
    void scheduleLiveRefresh();
    QFuture<void> refresh();
    QFuture<void> liveRefresh();

    /// Starts what a newly selected statistic lacks.
    void selectionChanged();
    /// Counts the focal lengths for the lens now in the filters.
    void countLens();

    // Split and over-time counts.
    QFuture<void> countSplit(const Statistic& statistic);
    QFuture<void> ensureSplitCounts();
    QFuture<void> ensureOverTimeCounts();

    // Counting ahead.
    void countAhead();
    void cancelAhead();
    std::optional<SplitCounted> takeAheadSplit(const Split& split, const Statistic& statistic) const;
    std::optional<OverTimeCounted> takeAheadOverTime(const Statistic& statistic) const;
    void keepAsAhead(const SplitCounted& counts, const Statistic& statistic);

private:
    struct AheadTask;
    struct LoadNote;

    CountingSnapshot countingSnapshot() const;
    StatisticsCounting::LoadRequest loadRequest() const;
    StatisticsCounting::SelectedRequest selectedRequest(const Statistic& statistic) const;
    std::set<std::string> overTimeSet() const;
    /// How the model stands towards the statistic whose counts land.
    CountUpdate::Choices countChoices(const Statistic& statistic) const;
    void raiseLiveSerial();

    // Loading.
    void runLoad(int serial, bool rangeChanged, Completion done);
    void runPasses(const std::shared_ptr<LoadNote>& note);
    /// Applies the quick pass once it and the brand order it waits for are counted, then starts the
    /// full pass.
    void quickPassCounted(const std::shared_ptr<LoadNote>& note);
    bool loadIsLate(const LoadNote& note) const;
    /// A load that ends without applying clears the running flag unless a newer load owns it.
    void endLoad(const LoadNote& note);
    void mergeLoaded(LoadedCounts& loaded, const LoadNote& note) const;
    LoadedCounts carryOver() const;

    void ensureOverTime(Completion done);
    void applyTakenOverTime(const OverTimeCounted& table, const Statistic& statistic);

    // Counting ahead.
    bool aheadValidFor(const Statistic& statistic) const;
    bool aheadHeldBack() const;
    void startAhead(const Statistic& statistic, bool overTime, std::vector<Split> splits);
    void applyAheadOverTime(
        const OverTimeCounted& table, const FilterSet& filters, const Statistic& statistic, int generation);
    void applyAheadSplit(
        const SplitCounted& counts, const FilterSet& filters, const Statistic& statistic, int generation);
    void aheadEnded(int generation);

    const StatisticsModel& m_model;
    CountingTarget& m_target;
    const CountingEnvironment m_environment;

    std::optional<QFuture<void>> m_loading;
    int m_serial = 0;
    int m_liveSerial = 0;
    int m_rangeGeneration = 0;
    bool m_dragging = false;
    bool m_fullLoadRunning = false;
    /// Recounts while the date band is dragged, at most every 0.1 s.
    ThrottledCall m_rangeRecount;
    /// Refreshes while a first scan adds items, at most every 2 s.
    ThrottledCall m_liveRecount;

    bool m_countsAhead = true;
    std::map<std::string, SplitCounted> m_ahead;
    std::optional<OverTimeCounted> m_aheadOverTime;
    std::optional<std::string> m_aheadStatistic;
    std::optional<FilterSet> m_aheadFilters;
    std::shared_ptr<AheadTask> m_aheadTask;
    int m_aheadSerial = 0;
};

} // namespace corvel
