// The eight statistics counted over a store of a million items, for all sources and for one, with
// and without a 24-month range and a lens, each beside its floor: the plain count of raw makes and
// models under the same filter, measured in the same run.
#include <benchmark/benchmark.h>

#include <SQLiteCpp/Statement.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <stdlib.h>

#include "MillionItems.h"
#include "ScratchStore.h"
#include "platform/DatabaseConnection.h"
#include "stats/Statistic.h"
#include "stats/Statistics.h"
#include "stats/WhereClause.h"
#include "store/MediaStore.h"

namespace corvel {
namespace {

MediaStore& benchStore()
{
    static ScratchStore store(fillMillionItems);
    return *store;
}

struct Variant {
    const char* name;
    bool oneSource;
    bool range;
    bool lens;
};

constexpr Variant variants[] = {
    {"all", false, false, false},
    {"one", true, false, false},
    {"all+range", false, true, false},
    {"one+range", true, true, false},
    {"all+lens", false, false, true},
    {"one+lens", true, false, true},
    {"all+range+lens", false, true, true},
    {"one+range+lens", true, true, true},
};

// What the variants narrow to, taken from the data: the second library, the last 24 months with
// items, and the most used lens.
struct Narrowing {
    std::int64_t sourceId = 0;
    DateRange range;
    std::string lens;
};

const Narrowing& narrowing()
{
    static const Narrowing chosen = [] {
        MediaStore& store = benchStore();
        Narrowing result;
        result.sourceId = store.sources().at(1).id;
        const FilterSet photos{std::nullopt, {MediaKind::photo}, std::nullopt, std::nullopt};
        const Month end = Statistics::monthHistogram(photos, store).end.value();
        result.range = DateRange{end.advanced(-23), end};
        result.lens = Statistics::groupCounts(Dimension::lensName(), Measure::itemCount(), photos, store).front().key;
        return result;
    }();
    return chosen;
}

FilterSet filterOf(const Variant& variant)
{
    FilterSet filter{std::nullopt, {MediaKind::photo}, std::nullopt, std::nullopt};
    if (variant.oneSource) {
        filter.sourceIds = std::set<std::int64_t>{narrowing().sourceId};
    }
    if (variant.range) {
        filter.dateRange = narrowing().range;
    }
    if (variant.lens) {
        filter.lens = narrowing().lens;
    }
    return filter;
}

// The floor: raw makes and models counted under the statistic's own filter.
void countFloor(MediaStore& store, const FilterSet& filter)
{
    const WhereClause where = WhereClause::of(filter,
        {FilterPart::sources, FilterPart::mediaKinds, FilterPart::lens, FilterPart::dateRange},
        filter.dateRange ? SourceIndexUse::allowed : SourceIndexUse::avoided);
    const SqlQuery query{
        "SELECT m.make_raw, m.model_raw, COUNT(*) FROM media_item m WHERE " + where.joined() + " GROUP BY 1, 2",
        where.arguments};
    store.writer().read([&](DatabaseConnection& db) {
        SQLite::Statement& statement = db.cachedStatement(query.sql);
        query.bind(statement);
        std::int64_t rows = 0;
        while (statement.executeStep()) {
            ++rows;
        }
        statement.reset();
        benchmark::DoNotOptimize(rows);
    });
}

// Times the floor and then the work in every iteration, so that both meet the same load on the
// machine; the reported time is the work's, with the floor's time and the ratio as counters.
template <typename Work> void besideFloor(benchmark::State& state, const FilterSet& floorFilter, Work work)
{
    using Clock = std::chrono::steady_clock;
    MediaStore& store = benchStore();
    double floorSeconds = 0;
    double ratios = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        countFloor(store, floorFilter);
        const auto middle = Clock::now();
        work(store);
        const auto end = Clock::now();
        const double floor = std::chrono::duration<double>(middle - start).count();
        const double elapsed = std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(elapsed);
        floorSeconds += floor;
        ratios += elapsed / floor;
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["floor_ms"] = floorSeconds * 1000 / iterations;
    state.counters["ratio"] = ratios / iterations;
}

void statistic(benchmark::State& state, const Statistic& counted, const Variant& variant)
{
    const FilterSet filter = filterOf(variant);
    const Dimension& dimension = counted.countedDimension(filter.lens);
    besideFloor(state, filter, [&](MediaStore& store) {
        benchmark::DoNotOptimize(Statistics::groupCounts(dimension, counted.measure, filter, store));
    });
}

// The histogram applies only the sources and media kinds, so its floor does too.
void histogram(benchmark::State& state, const Variant& variant)
{
    FilterSet filter = filterOf(variant);
    filter.lens.reset();
    filter.dateRange.reset();
    besideFloor(
        state, filter, [&](MediaStore& store) { benchmark::DoNotOptimize(Statistics::monthHistogram(filter, store)); });
}

void configure(benchmark::internal::Benchmark* bench)
{
    bench->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
}

const bool registered = [] {
    for (const Variant& variant : variants) {
        const std::string suffix = std::string("/") + variant.name;
        for (const Statistic& s : Statistic::all()) {
            configure(benchmark::RegisterBenchmark((s.id + suffix).c_str(), statistic, s, variant));
        }
        if (!variant.range && !variant.lens) {
            configure(benchmark::RegisterBenchmark(("monthHistogram" + suffix).c_str(), histogram, variant));
        }
    }
    return true;
}();

} // namespace
} // namespace corvel
