// The longest time the interface thread's event loop stands still while the coordinator runs a
// first scan of 100,000 items: a 1 ms timer notes the gaps between its ticks.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <filesystem>

#include <time.h>

#include "../ScratchStore.h"
#include "SyntheticSample.h"
#include "common/ThreadPools.h"
#include "library/Library.h"
#include "platform/MemoryDefaults.h"

namespace corvel {
namespace {

/// CPU time the calling thread has used: a stall with little of it was the machine's, not ours.
qint64 threadCpuNanoseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Widened to 64 bits before the multiplication, so the product cannot overflow where `tv_sec`
    // is narrower: 2 s and 5 ns give 2,000,000,005.
    return qint64{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// The scan's whole duration is reported as the iteration time; the stall goes into counters. Every
// iteration builds its own store and library and deletes their files at the end, so each scan is a
// first one.
void BM_EventLoopStallDuringFirstScan(benchmark::State& state)
{
    for (auto _ : state) {
        // The process id keeps concurrent runs apart, but iterations of one run share the name and
        // rely on the removal below.
        auto store = std::shared_ptr<MediaStore>(MediaStore::open(
            (std::filesystem::temp_directory_path() / ("corvel-stall-" + std::to_string(::getpid()) + ".sqlite"))
                .string()));
        SourceImporters importers = SourceImporters::standard();
        // Replaces the standard sample importer, so that `addSample()` imports 100,000 generated
        // items.
        importers.sample = [](MediaStore& target, const ScanInput&, const MediaStore::ProgressCallback& progress) {
            SyntheticSample source{SyntheticSource(42, 100'000, "sample")};
            target.importSource(source, std::chrono::seconds(1), progress);
            return std::string();
        };
        const auto folder = std::filesystem::temp_directory_path() / ("corvel-stall-" + std::to_string(::getpid()));
        // Declared before `library`, which is therefore destroyed first.
        ThreadPools pools;
        Library library(store, std::make_shared<MemoryDefaults>(), Library::Paths{folder / "tiles", folder / "work"},
            pools, importers);
        QElapsedTimer clock;
        qint64 last = 0;
        qint64 lastCpu = threadCpuNanoseconds();
        qint64 longest = 0;
        qint64 longestCpu = 0;
        QTimer probe;
        probe.setInterval(1);
        // Runs on this thread, from `processEvents` below; whatever holds the thread up delays the
        // tick and widens the gap.
        QObject::connect(&probe, &QTimer::timeout, &library, [&] {
            const qint64 now = clock.nsecsElapsed();
            const qint64 cpu = threadCpuNanoseconds();
            // The CPU time kept is that of the longest gap, not the largest seen: after gaps of 9
            // ms with 2 ms of CPU and 4 ms with 4 ms, the result is 9 and 2.
            if (now - last > longest) {
                longest = now - last;
                longestCpu = cpu - lastCpu;
            }
            last = now;
            lastCpu = cpu;
        });
        // Started before the timer and `addSample()`, so that the first gap, counted from zero,
        // includes the time that call itself takes.
        clock.start();
        probe.start();
        library.addSample();
        while (library.isScanning()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        probe.stop();
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        // Plain counters are overwritten, not averaged: the report shows the last iteration's
        // values.
        state.counters["longest_stall_ms"] = static_cast<double>(longest) / 1e6;
        state.counters["its_gui_cpu_ms"] = static_cast<double>(longestCpu) / 1e6;
        state.counters["items"] = static_cast<double>(library.sample().photoCount + library.sample().videoCount);
        store.reset();
        std::filesystem::remove_all(folder);
        // SQLite may leave write-ahead files beside the database; removing a file that is absent
        // is no error.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove(folder.string() + ".sqlite" + suffix);
        }
    }
}
/// The same probe over an idle loop for two seconds: what the machine alone costs.
void BM_EventLoopStallWhenIdle(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer clock;
        qint64 last = 0;
        qint64 longest = 0;
        QTimer probe;
        probe.setInterval(1);
        QObject::connect(&probe, &QTimer::timeout, &probe, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        clock.start();
        probe.start();
        while (clock.elapsed() < 2000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        state.counters["longest_stall_ms"] = static_cast<double>(longest) / 1e6;
    }
}
// Manual timing makes the library use `SetIterationTime`; the fixed count keeps it from choosing
// its own number of iterations.
BENCHMARK(BM_EventLoopStallWhenIdle)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_EventLoopStallDuringFirstScan)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace corvel

int main(int argc, char* argv[])
{
    // Timers and event processing need the application object, so it exists before any benchmark
    // runs.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
