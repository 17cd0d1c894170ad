// The statistics snapshot over a store of a million items: making it (time, memory), every
// statistic's recount from it under date ranges of several lengths, and each split count over all
// the items, as the statistics screen asks for them. Times are medians of repeated runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "MillionItems.h"
#include "ScratchStore.h"
#include "stats/Split.h"
#include "stats/Statistic.h"
#include "stats/Statistics.h"
#include "stats/StatisticsReader.h"
#include "stats/StatisticsSnapshot.h"
#include "store/MediaStore.h"

namespace corvel {
namespace {

MediaStore& benchStore()
{
    static ScratchStore store(fillMillionItems);
    return *store;
}

// Resident memory of the process, from /proc.
double residentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * 4096 / 1e6;
}

const FilterSet photos{std::nullopt, {MediaKind::photo}, std::nullopt, std::nullopt};

// A range of `months` months ending at the latest month with items; 0 is a range open at both ends,
// which takes in every dated item.
FilterSet ranged(int months)
{
    static const Month end = *Statistics::monthHistogram(photos, benchStore()).end;
    FilterSet filter = photos;
    filter.dateRange = months == 0 ? DateRange{} : DateRange{end.advanced(-(months - 1)), end};
    return filter;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <typename Work> void timed(benchmark::State& state, Work work)
{
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double>(end - start).count());
        state.SetIterationTime(times.back());
    }
    state.counters["median_ms"] = median(times) * 1e3;
}

void snapshotBuild(benchmark::State& state)
{
    MediaStore& store = benchStore();
    double memory = 0;
    double resident = 0;
    timed(state, [&] {
        const double before = residentMegabytes();
        const auto made = StatisticsSnapshot::make(store);
        // Later runs reuse the memory that earlier ones gave back: the first shows the growth.
        resident = std::max(resident, residentMegabytes() - before);
        memory = static_cast<double>(made->memoryBytes()) / 1e6;
        state.counters["items"] = static_cast<double>(made->itemCount());
    });
    state.counters["memory_MB"] = memory;
    state.counters["residentGrowth_MB"] = resident;
}

// What a recount of a statistic reads while the date band moves: its groups by the counting plan
// (months for the years within 24 months) and the photos inside the range.
void snapshotRecount(benchmark::State& state, const Statistic& statistic, int months)
{
    const StatisticsReader reader(benchStore(), StatisticsSnapshot::make(benchStore()));
    const FilterSet filter = ranged(months);
    const bool byMonth = statistic.fillsYearGaps && months > 0 && months <= 24;
    const Dimension& dimension = byMonth ? Dimension::month() : statistic.countedDimension(std::nullopt);
    timed(state, [&] {
        benchmark::DoNotOptimize(reader.groupCounts(dimension, statistic.measure, filter));
        benchmark::DoNotOptimize(reader.groupCounts(Dimension::year(), Measure::itemCount(), filter));
    });
}

void snapshotRecountSplit(benchmark::State& state, const Statistic& statistic, const Split& split, int months)
{
    const StatisticsReader reader(benchStore(), StatisticsSnapshot::make(benchStore()));
    const FilterSet filter = ranged(months);
    timed(state, [&] {
        benchmark::DoNotOptimize(
            reader.splitCounts(statistic.countedDimension(std::nullopt), split.dimension, statistic.measure, filter));
    });
}

void configure(benchmark::internal::Benchmark* bench, int iterations)
{
    bench->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(iterations);
}

const bool registered = [] {
    configure(benchmark::RegisterBenchmark("snapshotBuild", snapshotBuild), 5);
    for (const Statistic& statistic : Statistic::all()) {
        for (const int months : {1, 24, 60, 0}) {
            const std::string name = "snapshotRecount/" + statistic.id + "/" + std::to_string(months) + "months";
            configure(benchmark::RegisterBenchmark(name.c_str(), snapshotRecount, statistic, months), 21);
        }
        for (const Split& split : Split::offeredBy(statistic)) {
            const std::string name = "snapshotRecountSplit/" + statistic.id + "/" + split.dimension.id;
            configure(benchmark::RegisterBenchmark(name.c_str(), snapshotRecountSplit, statistic, split, 0), 11);
        }
    }
    return true;
}();

} // namespace
} // namespace corvel
