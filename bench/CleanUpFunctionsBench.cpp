// The statistics queries over the camera vocabulary's SQL functions, against the same queries
// grouping by the raw columns without any function, over 1,000,000 synthetic items in a store file.
// "Cold" runs once, first in the process, before the memo caches hold anything; the caches are
// shared by all functions, so only the first cold benchmark that runs is truly cold (filter with
// --benchmark_filter to measure each one cold).

#include "ScratchStore.h"
#include "platform/DatabaseConnection.h"
#include "store/MediaStore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace corvel {
namespace {

// Also the total that each query's group counts must reach; `query` stops with an error when they
// don't.
constexpr int itemCount = 1'000'000;

// Focal lengths in millimetres. Equal ends mean a fixed focal length, different ends a zoom, and a
// `longest` of 0 an item that records no focal length at all.
struct Lens {
    std::optional<std::string> name;
    double shortest;
    double longest;
    double cropToEquivalent; // 0: the file writes no 35 mm equivalent
};

// `weight` is a share relative to the other cameras, not a percentage: the weights add up to 941,
// so the 120 of the first entry gives it about 127,500 of the million items. `lenses` must hold at
// least one entry, if only an empty one, because the pick takes a remainder by its size.
struct Camera {
    std::optional<std::string> make;
    std::optional<std::string> model;
    int weight;
    std::vector<Lens> lenses;
};

// Joins the two without a separator, so `rest` has to begin with its own space.
std::string iphone(const std::string& model, const std::string& rest)
{
    return model + rest;
}

// Built on the first call and kept for the whole process, so references into it stay valid. Absent
// makes, a make of blanks only and models that repeat their make are in the mix on purpose of
// variety: each is a distinct raw pair for the queries to group.
const std::vector<Camera>& cameras()
{
    static const std::vector<Camera> list{
        {"Apple", "iPhone 12 Pro", 120,
            {{iphone("iPhone 12 Pro", " back triple camera 1.54mm f/2.4"), 1.54, 1.54, 8.4},
                {iphone("iPhone 12 Pro", " back triple camera 4.2mm f/1.6"), 4.2, 4.2, 6.2},
                {iphone("iPhone 12 Pro", " back triple camera 6mm f/2"), 6, 6, 8.7},
                {iphone("iPhone 12 Pro", " front camera 2.71mm f/2.2"), 2.71, 2.71, 11.1}}},
        {"Apple", "iPhone 15 Pro", 100,
            {{iphone("iPhone 15 Pro", " back triple camera 2.22mm f/2.2"), 2.22, 2.22, 6.3},
                {iphone("iPhone 15 Pro", " back triple camera 6.765mm f/1.78"), 6.765, 6.765, 3.55},
                {iphone("iPhone 15 Pro", " back triple camera 15.66mm f/2.8"), 15.66, 15.66, 7.15},
                {iphone("iPhone 15 Pro", " front camera 2.69mm f/1.9"), 2.69, 2.69, 8.9}}},
        {"Apple", "iPhone 8", 40, {{iphone("iPhone 8", " back camera 3.99mm f/1.8"), 3.99, 3.99, 7.0}}},
        {"Apple", "iPhone 4", 10, {{iphone("iPhone 4", " back camera 3.85mm f/2.8"), 3.85, 3.85, 0}}},
        {std::nullopt, "iPhone 11", 20, {{std::nullopt, 4.25, 4.25, 0}}},
        {"Apple", "iPad Pro", 8, {{"iPad Pro (12.9-inch) back camera 5.4mm f/1.8", 5.4, 5.4, 5.4}}},
        {"samsung", "SM-G991B", 40, {{std::nullopt, 5.4, 5.4, 4.8}, {std::nullopt, 1.8, 1.8, 7.2}}},
        {"Google", "Pixel 7", 30, {{std::nullopt, 6.81, 6.81, 3.8}}},
        {"Xiaomi", "24090RA29G", 15, {{std::nullopt, 5.6, 5.6, 4.6}}},
        {"NIKON CORPORATION", "NIKON D850", 80,
            {{"AF-S NIKKOR 24-70mm f/2.8E ED VR", 24, 70, 1.0},
                {"AF-S NIKKOR 70-200mm f/2.8E FL ED VR", 70, 200, 1.0}}},
        {"NIKON CORPORATION", "NIKON D500", 40, {{"AF-S DX NIKKOR 16-80mm f/2.8-4E ED VR", 16, 80, 0}}},
        {"NIKON CORPORATION", "NIKON Z 6_2", 40, {{"NIKKOR Z 24-120mm f/4 S", 24, 120, 0}}},
        {"Canon", "Canon EOS R5", 60, {{"RF24-105mm F4 L IS USM", 24, 105, 0}, {"RF50mm F1.8 STM", 50, 50, 0}}},
        {"Canon", "Canon EOS 80D", 40, {{"EF-S18-135mm f/3.5-5.6 IS USM", 18, 135, 0}}},
        {"Canon", "Canon PowerShot SX70 HS", 10, {{std::nullopt, 3.8, 247, 5.6}}},
        {"SONY", "ILCE-7M3", 50, {{"FE 24-105mm F4 G OSS", 24, 105, 1.0}, {"FE 85mm F1.8", 85, 85, 1.0}}},
        {"SONY", "ILCE-6400", 30, {{"E 18-135mm F3.5-5.6 OSS", 18, 135, 1.5}}},
        {"FUJIFILM", "X-T4", 40, {{"XF16-55mmF2.8 R LM WR", 16, 55, 1.5}, {"XF35mmF1.4 R", 35, 35, 1.5}}},
        {"FUJIFILM", "X100V", 30, {{std::nullopt, 23, 23, 1.5}}},
        {"FUJIFILM", "GFX 100S", 5, {{"GF63mmF2.8 R WR", 63, 63, 0}}},
        {"OLYMPUS IMAGING CORP.", "E-M10", 20, {{"OLYMPUS M.14-42mm F3.5-5.6", 14, 42, 0}}},
        {"OLYMPUS CORPORATION", "E-M1MarkII", 20, {{"OLYMPUS M.12-40mm F2.8", 12, 40, 2.0}}},
        {"Panasonic", "DC-G9", 15, {{"LUMIX G VARIO 12-60/F3.5-5.6", 12, 60, 2.0}}},
        {"DJI", "FC3582", 10, {{std::nullopt, 6.72, 6.72, 3.57}}},
        {"GoPro", "HERO11 Black", 10, {{std::nullopt, 2.92, 2.92, 0}}},
        {"LEICA CAMERA AG", "LEICA Q2", 8, {{"SUMMILUX 1:1.7/28 ASPH.", 28, 28, 1.0}}},
        {"NIKON", "COOLPIX P1000", 6, {{std::nullopt, 4.3, 539, 5.58}}},
        {"Sony Ericsson", "K800i", 4, {{std::nullopt, 4.8, 4.8, 0}}},
        {"  ", std::nullopt, 15, {{std::nullopt, 0, 0, 0}}},
        {std::nullopt, std::nullopt, 25, {{std::nullopt, 0, 0, 0}}},
    };
    return list;
}

void insertSyntheticItems(MediaStore& store)
{
    // In the order of `cameras()`, so that the index drawn from the distribution is also the
    // camera's index in the list.
    std::vector<int> weights;
    for (const Camera& camera : cameras()) {
        weights.push_back(camera.weight);
    }
    // A fixed seed, so that repeated runs of one build fill the store with the same items and
    // their times can be compared.
    std::mt19937 random(20240517);
    std::discrete_distribution<std::size_t> pickCamera(weights.begin(), weights.end());
    store.writer().write([&](DatabaseConnection& db) {
        // Every item below names source 1, so its row goes in first.
        db.run("INSERT INTO source (id, kind, name, location) VALUES (1, 'folder', 'Synthetic', '/synthetic')");
        const std::string insert = "INSERT INTO media_item (source_id, source_item_id, media_kind, "
                                   "capture_date, make_raw, model_raw, "
                                   "lens, focal_length, focal_length_35) VALUES (1, ?, 'photo', "
                                   "'2024-05-17T10:00:00', ?, ?, ?, ?, ?)";
        for (int i = 0; i < itemCount; ++i) {
            const Camera& camera = cameras()[pickCamera(random)];
            // Lenses of one camera are equally likely, whatever the camera's weight: each of the
            // four on the first entry gets about 3 in 100 of all items.
            const Lens& lens = camera.lenses[random() % camera.lenses.size()];
            std::optional<double> focal;
            if (lens.longest > 0) {
                // A fixed lens keeps its decimals. A zoom draws 0 to 999 and divides by 999, so
                // both ends can be reached, then rounds to whole millimetres: for 24 to 70, a draw
                // of 500 gives 47.02, stored as 47. The rounding also limits that lens to 47
                // different values, and with them the groups of the raw focal query.
                focal = lens.shortest == lens.longest
                            ? lens.shortest
                            : std::round(lens.shortest + (lens.longest - lens.shortest) * (random() % 1000) / 999.0);
            }
            std::optional<double> focal35;
            // Needs both a focal length and a factor; otherwise the item has no equivalent. With
            // 6.765 mm and 3.55 the product is 24.02, stored as 24.
            if (focal && lens.cropToEquivalent > 0) {
                focal35 = std::round(*focal * lens.cropToEquivalent);
            }
            db.run(insert, std::to_string(i), camera.make, camera.model, lens.name, focal, focal35);
        }
    });
}

// The first caller pays for filling the store; later benchmarks in the process share it.
MediaStore& syntheticStore()
{
    static ScratchStore instance(insertSyntheticItems);
    return *instance;
}

// In all four queries the count is the last column, which is where `runQuery` looks for it.
const std::string plainCameras = "SELECT make_raw, model_raw, COUNT(*) FROM media_item GROUP BY make_raw, model_raw";
// `GROUP BY 1` groups by the first result column, the function's value, so raw pairs that it maps
// to one value share a group.
const std::string functionCameras = "SELECT corvel_camera(make_raw, model_raw), COUNT(*) FROM media_item GROUP BY 1";
const std::string plainFocal = "SELECT make_raw, model_raw, focal_length, focal_length_35, COUNT(*) FROM media_item "
                               "GROUP BY make_raw, model_raw, focal_length, focal_length_35";
const std::string functionFocal = "SELECT corvel_focal_bucket(corvel_focal35(make_raw, model_raw, "
                                  "focal_length, focal_length_35)), COUNT(*) "
                                  "FROM media_item GROUP BY 1";

// Steps through every row, so the time covers the whole result and not just its first group, and
// returns the sum of the group counts.
std::int64_t runQuery(const std::string& sql)
{
    return syntheticStore().writer().read([&sql](DatabaseConnection& db) {
        SQLite::Statement& stmt = db.statement(sql);
        std::int64_t total = 0;
        while (stmt.executeStep()) {
            total += stmt.getColumn(stmt.getColumnCount() - 1).getInt64();
        }
        // The statement belongs to the connection and outlives this call; it has to be rewound
        // before it can be stepped again.
        stmt.reset();
        return total;
    });
}

void query(benchmark::State& state, const std::string* sql)
{
    // Called before the loop, so that filling the store is not timed.
    syntheticStore();
    for (auto _ : state) {
        const std::int64_t total = runQuery(*sql);
        // Each item falls into exactly one group, those without a make or model included, so a
        // different sum means that the query lost or repeated rows.
        if (total != itemCount) {
            state.SkipWithError("the groups do not add up to every item");
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["items"] = itemCount;
}

// Runs the plain query and the query with functions in turn, so that both see the same machine
// load, and reports the best time of each and their ratio.
void paired(benchmark::State& state, const std::string* plain, const std::string* withFunctions)
{
    syntheticStore();
    // Infinity, so that the first iteration's time replaces it.
    double bestPlain = std::numeric_limits<double>::infinity();
    double bestFunctions = bestPlain;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(runQuery(*plain));
        // Ends the plain query's time and starts the other's.
        const auto middle = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(runQuery(*withFunctions));
        const auto end = std::chrono::steady_clock::now();
        bestPlain = std::min(bestPlain, std::chrono::duration<double>(middle - start).count());
        bestFunctions = std::min(bestFunctions, std::chrono::duration<double>(end - middle).count());
        // The benchmark's own time is that of both queries together; the separate times appear
        // only in the counters.
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["plain_ms"] = bestPlain * 1000;
    state.counters["functions_ms"] = bestFunctions * 1000;
    // The two best times may come from different iterations. Bests of 200 ms and 260 ms give 1.3,
    // that is, 30 % more time with the functions.
    state.counters["ratio"] = bestFunctions / bestPlain;
}

// Registered first, and benchmarks run in that order: it fills the store and reads the table
// without calling a function, so neither cost falls on the cold run that follows.
BENCHMARK_CAPTURE(query, plainCamerasWarmUp, &plainCameras)->Unit(benchmark::kMillisecond)->Iterations(1);
// One iteration only, since a second would find the caches already filled.
BENCHMARK_CAPTURE(query, functionCamerasCold, &functionCameras)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(query, functionFocalCold, &functionFocal)->Unit(benchmark::kMillisecond)->Iterations(1);
// Manual time makes the library use what `paired` reports through `SetIterationTime`. If this runs
// alone, the first of the seven iterations fills the caches, and taking the best time keeps that
// slower one out of the result.
BENCHMARK_CAPTURE(paired, camerasWarm, &plainCameras, &functionCameras)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(7);
BENCHMARK_CAPTURE(paired, focalRangesWarm, &plainFocal, &functionFocal)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(7);

} // namespace
} // namespace corvel
