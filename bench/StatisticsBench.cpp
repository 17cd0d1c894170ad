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

#include "platform/DatabaseConnection.h"
#include "stats/Statistic.h"
#include "stats/Statistics.h"
#include "stats/WhereClause.h"
#include "store/MediaStore.h"

namespace corvel {
namespace {

constexpr int benchItems = 1'000'000;

// A store in a private temporary folder, removed when the process ends.
class BenchStore {
public:
    BenchStore()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvel-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary folder");
        }
        m_folder = pattern;
        m_store = MediaStore::open((m_folder / "library.sqlite").string());
        fill();
    }
    ~BenchStore()
    {
        m_store.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }

    MediaStore& store() { return *m_store; }

private:
    void fill();

    std::filesystem::path m_folder;
    std::unique_ptr<MediaStore> m_store;
};

void BenchStore::fill()
{
    static const char* const cameras[][2] = {{"Canon", "Canon EOS R5"}, {"Canon", "Canon EOS 5D Mark IV"},
        {"NIKON CORPORATION", "NIKON Z 6"}, {"Apple", "iPhone 12 Pro"}, {"Apple", "iPhone 15 Pro"},
        {"SONY", "ILCE-7M3"}, {"FUJIFILM", "X-T4"}, {"samsung", "SM-G991B"}, {"Panasonic", "DC-GH5"},
        {"OLYMPUS", "E-M1MarkII"}, {"GoPro", "HERO9 Black"}, {"DJI", "FC3170"}};
    static const char* const lenses[] = {"EF24-70mm f/2.8L II USM", "RF50mm F1.8 STM", "NIKKOR Z 24-70mm f/4 S",
        "iPhone 12 Pro back triple camera 6mm f/2", "iPhone 15 Pro back triple camera 6.765mm f/1.78", "FE 85mm F1.8",
        "XF23mmF2 R WR"};
    static const double focals[] = {4.2, 6, 13, 18, 24, 35, 50, 85, 105, 200, 400};
    static const char* const countries[] = {"France", "Japan", "Spain", "Italy", "Norway"};
    std::uint64_t state = 42;
    const auto next = [&state](std::uint64_t bound) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return (state >> 33) % bound;
    };
    m_store->writer().write([&](DatabaseConnection& db) {
        for (std::int64_t id = 1; id <= 4; ++id) {
            db.run("INSERT INTO source (id, kind, name, location, imported_at) VALUES (?, ?, ?, ?, '2026-01-01')", id,
                id == 4 ? "sample" : "folder", "Source", "/source" + std::to_string(id));
        }
        for (int i = 0; i < benchItems; ++i) {
            const auto* camera = cameras[next(std::size(cameras))];
            const std::uint64_t kind = next(100);
            const Month month = Month::of(2003 + static_cast<std::int64_t>(next(23)), 1 + static_cast<int>(next(12)));
            const std::string date = month.description() + "-1" + std::to_string(next(9)) + "T10:00:00";
            const double focal = focals[next(std::size(focals))];
            db.run("INSERT INTO media_item (source_id, source_item_id, media_kind, capture_date, make_raw, model_raw, "
                   "lens, focal_length, focal_length_35, aperture, country_name) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                   "?)",
                static_cast<std::int64_t>(1 + next(4)), "item" + std::to_string(i),
                kind < 90   ? "photo"
                : kind < 97 ? "video"
                            : "screenshot",
                date, camera[0], camera[1], lenses[next(std::size(lenses))], focal, focal * 1.5,
                1.8 + static_cast<double>(next(5)), countries[next(std::size(countries))]);
        }
        MediaStore::backfillCaptureMonth(db);
    });
}

MediaStore& benchStore()
{
    static BenchStore store;
    return store.store();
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

FilterSet filterOf(const Variant& variant)
{
    FilterSet filter{std::nullopt, {MediaKind::photo}, std::nullopt, std::nullopt};
    if (variant.oneSource) {
        filter.sourceIds = std::set<std::int64_t>{2};
    }
    if (variant.range) {
        filter.dateRange = DateRange{Month::of(2024, 1), Month::of(2025, 12)};
    }
    if (variant.lens) {
        filter.lens = "RF50mm F1.8 STM";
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
