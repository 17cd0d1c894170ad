// Split counts and the over-time summary by month over 1,000,000 synthetic items, each measured in
// the same run as its floor: the plain two-column GROUP BY of the raw make and model under the same
// filter. Every round runs the floor and then the candidate, so both see the same machine load; the
// counters give the median of each and their ratio.

#include "ScratchStore.h"
#include "platform/DatabaseConnection.h"
#include "stats/OverTimeSummary.h"
#include "stats/Statistic.h"
#include "stats/StatisticSummary.h"
#include "stats/Statistics.h"
#include "stats/WhereClause.h"
#include "store/CaptureMonth.h"
#include "store/MediaStore.h"

#include "SyntheticSource.h"

#include <SQLiteCpp/Statement.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace corvel {
namespace {

constexpr std::int64_t itemCount = 1'000'000;

// Only the columns the statistics read are written, straight from the synthetic reader's items: a
// full import with albums, keywords and attributes would only make the set-up slower.
void insertSyntheticItems(MediaStore& store)
{
    const SyntheticSource source(20240517, itemCount);
    store.writer().write([&](DatabaseConnection& db) {
        db.run("INSERT INTO source (id, kind, name, location, imported_at) VALUES "
               "(1, 'folder', 'Synthetic', '/synthetic', '2024-05-17T10:00:00Z')");
        const std::string insert = "INSERT INTO media_item (source_id, source_item_id, media_kind, capture_date, "
                                   "make_raw, model_raw, lens, focal_length, focal_length_35, country_name, "
                                   "capture_month) VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        for (std::int64_t index = 0; index < itemCount; ++index) {
            const MediaItem item = source.item(index);
            db.run(insert, item.sourceItemId, std::string(rawValue(item.kind)), item.captureDate, item.makeRaw,
                item.modelRaw, item.lens, item.focalLength, item.focalLength35, item.countryName,
                captureMonth(item.captureDate));
        }
    });
}

MediaStore& syntheticStore()
{
    static ScratchStore instance(insertSyntheticItems);
    return *instance;
}

const FilterSet photos{std::nullopt, {MediaKind::photo}, std::nullopt, std::nullopt};

std::int64_t floorCount(const FilterSet& filter)
{
    const WhereClause where = WhereClause::of(
        filter, {FilterPart::sources, FilterPart::mediaKinds, FilterPart::lens, FilterPart::dateRange});
    SqlQuery query{
        "SELECT m.make_raw, m.model_raw, COUNT(*) AS n\nFROM media_item m\nWHERE " + where.joined() + "\nGROUP BY 1, 2",
        where.arguments};
    return syntheticStore().writer().read([&](DatabaseConnection& db) {
        SQLite::Statement& statement = db.cachedStatement(query.sql);
        query.bind(statement);
        std::int64_t total = 0;
        while (statement.executeStep()) {
            total += statement.getColumn(2).getInt64();
        }
        statement.reset();
        return total;
    });
}

std::int64_t splitTotal(const Dimension& bar, const Dimension& split)
{
    std::int64_t total = 0;
    for (const SplitCount& row : Statistics::splitCounts(bar, split, Measure::itemCount(), photos, syntheticStore())) {
        total += row.value;
    }
    return total;
}

const Statistic& statistic(std::string_view id)
{
    const auto& all = Statistic::all();
    return *std::find_if(all.begin(), all.end(), [&](const Statistic& s) { return s.id == id; });
}

// What the statistics screen does for an over-time chart of brands by month: one count, the two
// summaries from its totals, and the table.
std::int64_t overTimeByMonth()
{
    const Statistic& brands = statistic("brands");
    const Statistic months = statistic("years").byMonth();
    const std::vector<SplitCount> rows
        = Statistics::splitCounts(brands.dimension, Dimension::month(), Measure::itemCount(), photos, syntheticStore());
    const StatisticSummary summary(
        SplitCount::keyTotals(rows, brands.dimension), brands, ChartStyle::overTime, std::nullopt);
    const StatisticSummary time(
        SplitCount::splitTotals(rows, Dimension::month()), months, ChartStyle::bar, std::nullopt);
    const OverTimeSummary table(summary, time, rows);
    std::int64_t total = table.undatedTotal();
    for (const OverTimeSummary::Row& row : table.rows) {
        for (std::int64_t count : row.cells) {
            total += count;
        }
    }
    return total;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void paired(benchmark::State& state, const std::function<std::int64_t()>& candidate)
{
    using Clock = std::chrono::steady_clock;
    const std::int64_t expected = floorCount(photos);
    std::vector<double> floorTimes;
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(floorCount(photos));
        const auto middle = Clock::now();
        const std::int64_t total = candidate();
        const auto end = Clock::now();
        if (total > expected) {
            state.SkipWithError("more items counted than the filter holds");
        }
        floorTimes.push_back(std::chrono::duration<double>(middle - start).count());
        times.push_back(std::chrono::duration<double>(end - middle).count());
        state.SetIterationTime(times.back());
    }
    state.counters["floor_ms"] = median(floorTimes) * 1e3;
    state.counters["median_ms"] = median(times) * 1e3;
    state.counters["ratio"] = median(times) / median(floorTimes);
}

void brandsByFocalRange(benchmark::State& state)
{
    paired(state, [] { return splitTotal(Dimension::brand(), Dimension::focalRange()); });
}

void yearsByBrand(benchmark::State& state)
{
    paired(state, [] { return splitTotal(Dimension::year(), Dimension::brand()); });
}

void overTimeSummaryByMonth(benchmark::State& state)
{
    paired(state, overTimeByMonth);
}

BENCHMARK(brandsByFocalRange)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(yearsByBrand)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(overTimeSummaryByMonth)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace
} // namespace corvel
