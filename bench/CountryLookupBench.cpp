// Loading the bundled country shapes, and lookups that always miss the cell cache.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "platform/ResourceFolder.h"
#include "readers/CountryLookup.h"

namespace {

const std::filesystem::path kResource = corvel::ResourceFolder::path() / "countries.json";

void loadShapes(benchmark::State& state)
{
    for (auto _ : state) {
        corvel::CountryLookup lookup(kResource);
        benchmark::DoNotOptimize(lookup.shapeCount());
    }
}
BENCHMARK(loadShapes)->Unit(benchmark::kMillisecond);

// Each lookup lands in a fresh cell of a fresh area, so every one runs the geometric search.
void uncachedLookups(
    benchmark::State& state, double minLatitude, double maxLatitude, double minLongitude, double maxLongitude)
{
    corvel::CountryLookup lookup(kResource);
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> latitude(minLatitude, maxLatitude);
    std::uniform_real_distribution<double> longitude(minLongitude, maxLongitude);
    for (auto _ : state) {
        benchmark::DoNotOptimize(lookup.country(latitude(random), longitude(random)));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(uncachedLookups, world, -60.0, 75.0, -180.0, 180.0);
BENCHMARK_CAPTURE(uncachedLookups, europe, 36.0, 60.0, -10.0, 30.0);

} // namespace
