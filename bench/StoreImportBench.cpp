// Import, rescans, read-back and deletion of a 100,000-item source, against a floor: a bare loop
// that inserts the same rows through prepared statements in one transaction on the same
// connection. A rescan leaves unchanged items in place, so it is measured both with nothing and
// with one item in a hundred changed.

#include "ScratchStore.h"
#include "SyntheticSource.h"
#include "platform/DatabaseConnection.h"
#include "store/CaptureMonth.h"
#include "store/ItemInserter.h"
#include "store/MediaStore.h"
#include "store/ScanPhases.h"

#include <SQLiteCpp/Statement.h>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace corvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Shared by the sample, the totals the sources report and the rate counter. The sources return
// this constant, not the number of items emitted, so the sample has to be built to exactly this
// length.
constexpr std::int64_t itemCount = 100'000;

// Builds the items on the first call and hands out the same vector from then on. Whichever
// benchmark calls it first pays for the generation, so one that times its very first use of the
// items has to call it before its loop.
const std::vector<MediaItem>& sampleItems()
{
    static const std::vector<MediaItem> items = [] {
        const SyntheticSource source(42, itemCount);
        std::vector<MediaItem> result;
        result.reserve(static_cast<std::size_t>(itemCount));
        for (std::int64_t i = 0; i < itemCount; ++i) {
            result.push_back(source.item(i));
        }
        return result;
    }();
    return items;
}

// Emits the pre-made items, so that the import and the floor store exactly the same rows and the
// making of items is measured by neither.
struct PremadeSource {
    using ScanSummary = std::int64_t;
    static constexpr const char* kind = "synthetic";
    std::string name() const { return "Premade"; }
    std::string location() const { return "premade"; }
    std::int64_t scan(const ItemSink& sink)
    {
        for (const MediaItem& item : sampleItems()) {
            sink(item);
        }
        return itemCount;
    }
    // Announces the total before the first item, then emits the items exactly as scan() does.
    std::int64_t scanReportingTotal(const TotalCallback& total, const ItemSink& sink)
    {
        total(itemCount);
        return scan(sink);
    }
};

// The pre-made items with one in a hundred changed: its rating takes the round's number, so each
// round changes what the round before stored.
struct OnePercentChangedSource : PremadeSource {
    // The caller raises this before each import. Importing twice with the same value would emit
    // identical items the second time, leaving nothing changed to measure.
    std::int64_t round = 0;
    // Hides the base's method instead of overriding it, as neither is virtual: called through a
    // PremadeSource reference, this object would emit the unchanged items. The inherited scan()
    // emits them unchanged too.
    std::int64_t scanReportingTotal(const TotalCallback& total, const ItemSink& sink)
    {
        total(itemCount);
        const std::vector<MediaItem>& items = sampleItems();
        for (std::size_t i = 0; i < items.size(); ++i) {
            // Indexes 0, 100, 200 and so on up to 99,900 fall through to the change, which makes
            // 1,000 of the 100,000 items.
            if (i % 100 != 0) {
                sink(items[i]);
                continue;
            }
            // The change is made on a copy because the sample is shared by the other benchmarks
            // and has to stay as it was generated.
            MediaItem changed = items[i];
            changed.rating = round;
            sink(std::move(changed));
        }
        return itemCount;
    }
};

// Accepts the success codes of both kinds of call: SQLITE_OK from exec and prepare, SQLITE_ROW or
// SQLITE_DONE from step. The message is the connection's latest error, so the check has to come
// before any further call on `db`.
void check(int result, sqlite3* db)
{
    if (result != SQLITE_OK && result != SQLITE_DONE && result != SQLITE_ROW) {
        throw std::runtime_error(sqlite3_errmsg(db));
    }
}

// The floor: the same SQL through the bare C interface, one transaction, no batching, no callbacks.
class FloorInserter {
public:
    // Prepares each statement once and reuses it for all the items. The benchmarks construct the
    // inserter inside the measured call, so preparing and finalizing count towards the floor.
    explicit FloorInserter(sqlite3* db) : m_db(db)
    {
        m_item = prepare(ItemInserter::insertItemSql().c_str());
        m_album = prepare("INSERT OR IGNORE INTO album (source_id, name) VALUES (?, ?)");
        // The id is looked up because an insert passed over by OR IGNORE leaves
        // sqlite3_last_insert_rowid at an earlier row, which may belong to another table.
        m_albumId = prepare("SELECT id FROM album WHERE source_id = ? AND name = ?");
        m_itemAlbum = prepare("INSERT OR IGNORE INTO item_album (item_id, album_id) VALUES (?, ?)");
        m_keyword = prepare("INSERT OR IGNORE INTO item_keyword (item_id, keyword) VALUES (?, ?)");
        m_person = prepare("INSERT OR IGNORE INTO item_person (item_id, person) VALUES (?, ?)");
        m_attribute = prepare("INSERT OR REPLACE INTO item_attribute (item_id, key, value) VALUES (?, ?, ?)");
    }
    // The statements have to be finalized while the connection is still open, so the inserter must
    // not outlive it.
    ~FloorInserter()
    {
        for (sqlite3_stmt* stmt : {m_item, m_album, m_albumId, m_itemAlbum, m_keyword, m_person, m_attribute}) {
            sqlite3_finalize(stmt);
        }
    }

    /// Inserts `items` in one transaction; with `replace`, first deletes the source's items and
    /// albums with two plain statements, leaving the rest to the cascades.
    void insertAll(std::int64_t sourceId, const std::vector<MediaItem>& items, bool replace = false)
    {
        // SQLite does not nest BEGIN, so this must be called outside a transaction; the benchmarks
        // therefore go through writeWithoutTransaction. IMMEDIATE takes the write lock here and
        // not at the first insert.
        check(sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), m_db);
        if (replace) {
            const std::string id = std::to_string(sourceId);
            check(sqlite3_exec(
                      m_db, ("DELETE FROM media_item WHERE source_id = " + id).c_str(), nullptr, nullptr, nullptr),
                m_db);
            check(sqlite3_exec(m_db, ("DELETE FROM album WHERE source_id = " + id).c_str(), nullptr, nullptr, nullptr),
                m_db);
        }
        for (const MediaItem& item : items) {
            insert(sourceId, item);
        }
        // There is no WHERE clause, so the fixed time is written to each source row in the store.
        check(sqlite3_exec(m_db, "UPDATE source SET imported_at = '2025-01-01T00:00:00Z'", nullptr, nullptr, nullptr),
            m_db);
        check(sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr), m_db);
    }

private:
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* stmt = nullptr;
        check(sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr), m_db);
        return stmt;
    }

    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, which is needed because insert() also
    // passes temporaries that are gone before the statement runs. A missing value is bound as NULL
    // explicitly: bindings survive a reset, so skipping the call would store the previous item's
    // value.
    static void text(sqlite3_stmt* stmt, int index, const std::optional<std::string>& value)
    {
        if (value) {
            sqlite3_bind_text(stmt, index, value->data(), static_cast<int>(value->size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(stmt, index);
        }
    }
    static void real(sqlite3_stmt* stmt, int index, const std::optional<double>& value)
    {
        value ? sqlite3_bind_double(stmt, index, *value) : sqlite3_bind_null(stmt, index);
    }
    static void integer(sqlite3_stmt* stmt, int index, const std::optional<std::int64_t>& value)
    {
        value ? sqlite3_bind_int64(stmt, index, *value) : sqlite3_bind_null(stmt, index);
    }
    // Stores true as 1, false as 0 and a missing value as NULL, so that unknown stays distinct
    // from false.
    static void flag(sqlite3_stmt* stmt, int index, const std::optional<bool>& value)
    {
        value ? sqlite3_bind_int64(stmt, index, *value ? 1 : 0) : sqlite3_bind_null(stmt, index);
    }

    // Executes a statement whose parameters are already bound, then resets it so that it can be
    // bound and run again. The reset keeps the old bindings, so callers bind each parameter anew.
    void run(sqlite3_stmt* stmt)
    {
        check(sqlite3_step(stmt), m_db);
        sqlite3_reset(stmt);
    }

    // Serves the statements whose two parameters are an id and a text: album, keyword and person.
    // The item-to-album link takes two ids and is bound by hand.
    void pair(sqlite3_stmt* stmt, std::int64_t id, const std::string& value)
    {
        sqlite3_bind_int64(stmt, 1, id);
        sqlite3_bind_text(stmt, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        run(stmt);
    }

    // Writes the item's own row first, because the album links, keywords, people and attributes
    // all refer to its row id.
    void insert(std::int64_t sourceId, const MediaItem& item)
    {
        // Indexes 1 to 31 have to follow the order of the placeholders in
        // ItemInserter::insertItemSql(). A column added or moved there needs the same change here,
        // or values land in the wrong columns.
        sqlite3_stmt* s = m_item;
        sqlite3_bind_int64(s, 1, sourceId);
        text(s, 2, item.sourceItemId);
        text(s, 3, std::string(rawValue(item.kind)));
        text(s, 4, item.captureDate);
        text(s, 5, item.makeRaw);
        text(s, 6, item.modelRaw);
        text(s, 7, item.lens);
        real(s, 8, item.focalLength);
        real(s, 9, item.focalLength35);
        real(s, 10, item.aperture);
        real(s, 11, item.exposureTime);
        integer(s, 12, item.iso);
        flag(s, 13, item.flashFired);
        real(s, 14, item.latitude);
        real(s, 15, item.longitude);
        text(s, 16, item.countryCode);
        text(s, 17, item.countryName);
        text(s, 18, item.state);
        text(s, 19, item.city);
        integer(s, 20, item.width);
        integer(s, 21, item.height);
        text(s, 22, item.orientation);
        text(s, 23, item.fileName);
        text(s, 24, item.fileFormat);
        integer(s, 25, item.fileSize);
        real(s, 26, item.duration);
        real(s, 27, item.frameRate);
        integer(s, 28, item.rating);
        text(s, 29, item.pickFlag);
        flag(s, 30, item.isEdited);
        // The month is derived from the capture date while inserting, so the floor includes the
        // cost of that derivation.
        text(s, 31, captureMonth(item.captureDate));
        run(s);
        // Read before anything else is inserted: an album, keyword or attribute row added on this
        // connection would replace the value.
        const std::int64_t rowId = sqlite3_last_insert_rowid(m_db);
        for (const std::string& album : item.albums) {
            // Adds the album if it is new, then asks for its id either way. When two items share
            // an album, the second insert is ignored and the select finds the row that the first
            // one made.
            pair(m_album, sourceId, album);
            sqlite3_bind_int64(m_albumId, 1, sourceId);
            sqlite3_bind_text(m_albumId, 2, album.data(), static_cast<int>(album.size()), SQLITE_TRANSIENT);
            check(sqlite3_step(m_albumId), m_db);
            // The column has to be read before the reset, which discards the current row.
            const std::int64_t albumId = sqlite3_column_int64(m_albumId, 0);
            sqlite3_reset(m_albumId);
            sqlite3_bind_int64(m_itemAlbum, 1, rowId);
            sqlite3_bind_int64(m_itemAlbum, 2, albumId);
            run(m_itemAlbum);
        }
        for (const std::string& keyword : item.keywords) {
            pair(m_keyword, rowId, keyword);
        }
        for (const std::string& person : item.people) {
            pair(m_person, rowId, person);
        }
        // Each value is bound in the type it holds. Text and integer are tried first, and whatever
        // remains is dereferenced as a double, so a further value type would need its own branch
        // before the last one.
        for (const auto& [key, value] : item.attributes) {
            sqlite3_bind_int64(m_attribute, 1, rowId);
            sqlite3_bind_text(m_attribute, 2, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            if (const auto* t = value.asText()) {
                sqlite3_bind_text(m_attribute, 3, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
            } else if (const auto* i = value.asInt()) {
                sqlite3_bind_int64(m_attribute, 3, *i);
            } else {
                sqlite3_bind_double(m_attribute, 3, *value.asDouble());
            }
            run(m_attribute);
        }
    }

    // Borrowed from the DatabaseConnection; the destructor finalizes the statements but leaves the
    // connection open.
    sqlite3* m_db;
    sqlite3_stmt* m_item;
    sqlite3_stmt* m_album;
    sqlite3_stmt* m_albumId;
    sqlite3_stmt* m_itemAlbum;
    sqlite3_stmt* m_keyword;
    sqlite3_stmt* m_person;
    sqlite3_stmt* m_attribute;
};

// The library multiplies the count by the iterations and divides by the measured time: five
// iterations taking 10 seconds together give 5 × 100,000 / 10 = 50,000 items per second.
void setRate(benchmark::State& state)
{
    state.counters["items_per_second"]
        = benchmark::Counter(static_cast<double>(itemCount), benchmark::Counter::kIsIterationInvariantRate);
}

// The phases of every iteration together, on one line.
std::string phaseLabel(const ScanPhases::Recorder& recorder)
{
    // Line breaks become semicolons because the label is printed at the end of the benchmark's row
    // in the results table.
    std::string label = recorder.report();
    std::replace(label.begin(), label.end(), '\n', ';');
    return label;
}

void BM_InsertFloor(benchmark::State& state)
{
    // Generates the items before the loop, so that the first iteration does not include making
    // them.
    sampleItems();
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration fills a new store. It is held by pointer so that it can be destroyed
        // while the timer is paused; a local object would be destroyed at the end of the loop
        // body, with the timer running again.
        auto store = std::make_unique<ScratchStore>();
        const std::int64_t sourceId = (*store)->writer().write([](DatabaseConnection& db) {
            db.run("INSERT INTO source (kind, name, location) VALUES ('synthetic', 'Floor', 'floor')");
            return db.lastInsertRowId();
        });
        state.ResumeTiming();
        (*store)->writer().writeWithoutTransaction(
            [&](DatabaseConnection& db) { FloorInserter(db.handle()).insertAll(sourceId, sampleItems()); });
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    setRate(state);
}

// The floor of a rescan: the same bare loop over a source that already holds the same items.
void BM_RescanFloor(benchmark::State& state)
{
    ScratchStore store;
    PremadeSource source;
    // The import before the loop is not timed. Each round then deletes and reinserts the same
    // items under this source id, so every round starts from the same number of rows.
    const std::int64_t sourceId = store->importSource(source).sourceId;
    for (auto _ : state) {
        store->writer().writeWithoutTransaction(
            [&](DatabaseConnection& db) { FloorInserter(db.handle()).insertAll(sourceId, sampleItems(), true); });
    }
    setRate(state);
}

// Follows the same steps as BM_InsertFloor, with only the import inside the timed part, so that
// the two rates can be compared directly.
void BM_FirstImport(benchmark::State& state)
{
    sampleItems();
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<ScratchStore>();
        PremadeSource source;
        state.ResumeTiming();
        (*store)->importSource(source, 1s, [](const ImportProgress&) {});
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    setRate(state);
}

void BM_Rescan(benchmark::State& state)
{
    ScratchStore store;
    PremadeSource source;
    store->importSource(source);
    // Bound after the initial import, so the label covers the rescans alone. The recorder is
    // declared before the binding and is therefore destroyed after it, which keeps the bound
    // pointer valid.
    ScanPhases::Recorder recorder;
    ScanPhases::Binding binding(&recorder);
    for (auto _ : state) {
        store->importSource(source, 1s, [](const ImportProgress&) {});
    }
    setRate(state);
    state.SetLabel(phaseLabel(recorder));
}

void BM_RescanOnePercentChanged(benchmark::State& state)
{
    ScratchStore store;
    PremadeSource source;
    store->importSource(source);
    // Inherits its kind, name and location from PremadeSource, so it presents itself as the source
    // just imported.
    OnePercentChangedSource changing;
    ScanPhases::Recorder recorder;
    ScanPhases::Binding binding(&recorder);
    for (auto _ : state) {
        // Raised before the import, so the rounds store ratings 1, 2, 3 and so on, each different
        // from the one before.
        ++changing.round;
        store->importSource(changing, 1s, [](const ImportProgress&) {});
    }
    setRate(state);
    state.SetLabel(phaseLabel(recorder));
}

void BM_FirstImportGeneratingItems(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<ScratchStore>();
        // Uses the seed and count of sampleItems(), but the items are made during the timed
        // import. The difference from BM_FirstImport is thus the cost of generating them.
        SyntheticSource source(42, itemCount);
        state.ResumeTiming();
        (*store)->importSource(source, 1s, [](const ImportProgress&) {});
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    setRate(state);
}

void BM_ReadItems(benchmark::State& state)
{
    ScratchStore store;
    PremadeSource source;
    const std::int64_t sourceId = store->importSource(source).sourceId;
    for (auto _ : state) {
        // The returned items are destroyed within the iteration, so the time covers releasing them
        // as well as reading them.
        benchmark::DoNotOptimize(store->items(sourceId));
    }
    setRate(state);
}

void BM_DeleteSource(benchmark::State& state)
{
    ScratchStore store;
    PremadeSource source;
    for (auto _ : state) {
        state.PauseTiming();
        // Each deletion leaves nothing for the next round, so the source is imported again with
        // the timer paused, and its id is taken from that import.
        const std::int64_t sourceId = store->importSource(source).sourceId;
        state.ResumeTiming();
        store->deleteSource(sourceId);
    }
    setRate(state);
}

// The rescan's first step on its own: the previous items with everything hanging from them.
void BM_DeletePreviousItems(benchmark::State& state)
{
    ScratchStore store;
    PremadeSource source;
    for (auto _ : state) {
        state.PauseTiming();
        // Puts back the items that the previous round deleted, outside the measured time.
        const std::int64_t sourceId = store->importSource(source).sourceId;
        state.ResumeTiming();
        store->writer().write([&](DatabaseConnection& db) { MediaStore::deletePreviousItems(db, sourceId); });
    }
    setRate(state);
}

// Real time counts waits for the disk, which CPU time would leave out. The iteration counts are
// fixed because the library would otherwise repeat until enough measured time had passed, and the
// paused set-up does not count towards that.
BENCHMARK(BM_InsertFloor)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_RescanFloor)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_FirstImport)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_Rescan)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_RescanOnePercentChanged)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_FirstImportGeneratingItems)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ReadItems)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_DeleteSource)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_DeletePreviousItems)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
} // namespace corvel
