// Opening a store of a million items as the application does at start-up: the file is closed
// between rounds (it stays in the system's file cache), so every round sets up fresh connections,
// looks at the migrations and runs what an open runs. Measured with no month missing and with a
// thousand items that another writer left without their month.

#include "MillionItems.h"
#include "ScratchStore.h"
#include "platform/DatabaseConnection.h"
#include "store/MediaStore.h"

#include <benchmark/benchmark.h>

namespace corvel {
namespace {

constexpr std::int64_t everyNth = 1'000;

// The million items, closed.
const std::string& millionItemStore()
{
    static ScratchStore store(fillMillionItems);
    static const std::string path = [] {
        store.close();
        return store.path();
    }();
    return path;
}

void BM_OpenMillionItems(benchmark::State& state)
{
    const std::string& path = millionItemStore();
    for (auto _ : state) {
        auto store = MediaStore::open(path);
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}

// One dated item in a thousand loses its month before each round, as a writer that does not
// derive it would leave it.
void BM_OpenMillionItemsWithMonthsMissing(benchmark::State& state)
{
    const std::string& path = millionItemStore();
    std::int64_t missing = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            DatabaseConnection db(path, SQLite::OPEN_READWRITE);
            missing = db.run(
                "UPDATE media_item SET capture_month = NULL WHERE id % ? = 0 AND capture_date IS NOT NULL", everyNth);
        }
        state.ResumeTiming();
        auto store = MediaStore::open(path);
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    state.counters["months_missing"] = static_cast<double>(missing);
}

BENCHMARK(BM_OpenMillionItems)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);
BENCHMARK(BM_OpenMillionItemsWithMonthsMissing)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

} // namespace
} // namespace corvel
