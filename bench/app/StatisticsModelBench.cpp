// The statistics model on a million synthetic items, counting from the statistics snapshot as the
// application's models do: time to the first counts and to the full load (with the snapshot made
// already, and with it made by the load), time to show counts made ahead, and the longest stall of
// the GUI thread meanwhile.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <numeric>
#include <vector>

#include "EventLoop.h"
#include "MillionItems.h"
#include "ScratchStore.h"
#include "common/StoredChoices.h"
#include "platform/MemoryDefaults.h"
#include "stats/SnapshotKeeper.h"
#include "statsmodel/StatisticsModel.h"

namespace corvel {
namespace {

// Member order matters: QCoreApplication keeps references to `argc` and `argv`, so they stand
// above it, and it exists before the store, pools and snapshots. Destruction runs the other way,
// with the application object going after everything that may use it.
struct Bench {
    int argc = 1;
    char name[8] = "bench";
    char* argv[1] = {name};
    QCoreApplication app{argc, argv};
    ScratchStore store{fillMillionItems};
    StoredChoices defaults{std::make_shared<MemoryDefaults>()};
    QThreadPool counting;
    QThreadPool ahead;
    SnapshotKeeper snapshots{*store};
    int generation = 0;

    Bench()
    {
        // Counting ahead gets a single thread of the lowest priority, so that it takes little from
        // the counts a screen is waiting for.
        ahead.setMaxThreadCount(1);
        ahead.setThreadPriority(QThread::LowestPriority);
    }

    // Makes a fresh, unloaded model over the shared store, choices and pools. Its snapshot
    // callback captures `this`, so no model may outlive the Bench.
    std::unique_ptr<StatisticsModel> model()
    {
        return std::make_unique<StatisticsModel>(*store, std::nullopt, QStringLiteral("All sources"), false, 0,
            defaults, StatisticsModel::Environment{&counting, &ahead, &StatisticsModel::continuousNow, [this] {
                                                       return snapshots.snapshot();
                                                   }});
    }

    template <typename Done> void runUntil(Done done) { runEventsUntil(done); }
    void idle() { runEventsUntilQuiet(counting, ahead); }

    /// As after a scan: the snapshot goes, and the next load makes it.
    void newGeneration() { snapshots.setGeneration(++generation); }
};

Bench& bench()
{
    // Built on the first call and then shared, so the million items are filled in once for the
    // whole run. Whatever a benchmark leaves in the choices, pools or snapshots is there for the
    // next one.
    static Bench instance;
    return instance;
}

double seconds(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// The first iteration loads right after a new generation, making the snapshot on the way; the
// others open with it made, as a screen opened after start-up's preparation does.
void openAllSources(benchmark::State& state)
{
    Bench& b = bench();
    b.newGeneration();
    std::vector<double> firstCounts;
    std::vector<double> full;
    for (auto _ : state) {
        auto model = b.model();
        QElapsedTimer timer;
        timer.start();
        QFuture<void> loading = model->load();
        // The first groups appear while the load may still be going on. The timer is not restarted
        // after them, so the full time includes the time to the first counts.
        b.runUntil([&] { return !model->groups().empty(); });
        firstCounts.push_back(seconds(timer));
        b.runUntil([&] { return loading.isFinished(); });
        full.push_back(seconds(timer));
        state.SetIterationTime(firstCounts.back());
        // Counting still under way would slow the next iteration and outlast this model, so it is
        // finished first, outside the times taken.
        b.idle();
    }
    // Leaves out the first iteration, which also made the snapshot: times of 3, 1, 1, 1 and 1 s
    // give a mean of 1 s, and the 3 s is reported apart. At least two iterations are needed, or
    // the division is by zero.
    const auto madeMean = [](const std::vector<double>& times) {
        return std::accumulate(times.begin() + 1, times.end(), 0.0) / static_cast<double>(times.size() - 1);
    };
    state.counters["firstCounts_s"] = madeMean(firstCounts);
    state.counters["fullLoad_s"] = madeMean(full);
    state.counters["firstCountsMaking_s"] = firstCounts.front();
    state.counters["fullLoadMaking_s"] = full.front();
}

void showSplitCountedAhead(benchmark::State& state)
{
    Bench& b = bench();
    auto model = b.model();
    model->load();
    model->setOnScreen(true);
    // The wait lets both the load and the counting ahead finish, which is why the future from
    // load() is not kept.
    b.idle();
    const Statistic brands = Statistic::all().front();
    const std::vector<Split> splits = Split::offeredBy(brands);
    std::size_t next = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // The splits are taken in turn: three of them give 0, 1, 2, 0 and so on.
        model->setSplit(splits[next++ % splits.size()], brands);
        // The summary is read with no events run in between, so it is there only if it was counted
        // beforehand. An empty one ends the benchmark with an error rather than timing a miss.
        const auto summary = model->splitSummary(brands);
        state.SetIterationTime(seconds(timer));
        if (!summary) {
            state.SkipWithError("split was not counted ahead");
            break;
        }
    }
    model->setSplit(std::nullopt, brands);
    b.idle();
}

void showOverTimeCountedAhead(benchmark::State& state)
{
    Bench& b = bench();
    const Statistic brands = Statistic::all().front();
    for (auto _ : state) {
        state.PauseTiming();
        // The choices outlive each model, so they are cleared to keep the style set in one
        // iteration from being in force when the next model opens.
        b.defaults.removeAll();
        auto model = b.model();
        model->load();
        model->setOnScreen(true);
        b.idle();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        model->setChartStyle(ChartStyle::overTime, brands);
        // Unlike the split, this is allowed to run events until the summary is ready, and those
        // turns of the loop are part of the time.
        b.runUntil([&] { return model->overTimeReady(brands); });
        const auto summary = model->overTimeSummary(brands);
        state.SetIterationTime(seconds(timer));
        benchmark::DoNotOptimize(summary);
    }
    b.defaults.removeAll();
}

void guiThreadStalls(benchmark::State& state)
{
    Bench& b = bench();
    for (auto _ : state) {
        b.newGeneration();
        // The probe starts before the model is made, so its longest stall covers the whole session
        // that follows: the load, each statistic, the range drag and the live refresh.
        LoopProbe probe;
        auto model = b.model();
        model->setOnScreen(true);
        model->load();
        b.idle();
        for (const Statistic& statistic : Statistic::all()) {
            model->setSelected(statistic);
            b.idle();
        }
        model->setSelected(Statistic::all().front());
        // The end month is dereferenced untested, so the counts must be in and hold dated items;
        // the waits above see to the first.
        const Month end = *model->histogram().end;
        for (int step = 0; step < 30; ++step) {
            // The start moves back one month a step, from 60 months before `end` to 89, without
            // waiting for the counts of the step before.
            model->setRange(DateRange{end.advanced(-60 - step), end}, false);
            // `started` is set once, when the lambda is made, so events run for a little over 20
            // ms between steps, as between the moves of a drag.
            b.runUntil([started = std::chrono::steady_clock::now()] {
                return std::chrono::steady_clock::now() - started > std::chrono::milliseconds(20);
            });
        }
        model->setRange(DateRange{end.advanced(-90), end}, true);
        b.idle();
        model->setPartial(true);
        model->scheduleLiveRefresh();
        b.idle();
        model->setPartial(false);
        b.idle();
        state.counters["longestStall_ms"] = probe.longestMs();
        state.counters["longestStallCpu_ms"] = probe.longestCpuMs();
    }
}

// UseManualTime goes with the benchmarks that call SetIterationTime. The fixed counts keep the
// costly loads few, and here five leaves four iterations for the mean.
BENCHMARK(openAllSources)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(showSplitCountedAhead)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(40);
BENCHMARK(showOverTimeCountedAhead)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);
BENCHMARK(guiThreadStalls)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace corvel
