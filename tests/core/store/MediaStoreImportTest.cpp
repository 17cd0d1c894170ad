/*
 * Runs imports into a store and checks what is written, when it becomes visible to others and what
 * is left after a failure. A first import may commit in steps as time passes, so a failure has to
 * remove what was already committed. A rescan replaces the items in one transaction, so a failure
 * brings the previous ones back. Tests about visibility use a store on a file and look at it
 * through a second connection from within the progress callback; the others work in memory.
 */
#include "SyntheticSource.h"
#include "platform/DatabaseConnection.h"
#include "store/MediaStore.h"
#include "store/ScanPhases.h"
#include "support/ListSource.h"
#include "support/TemporaryFolder.h"

#include <SQLiteCpp/Database.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <regex>

namespace corvel {
namespace {

using namespace std::chrono_literals;
using test::ListSource;
using test::numberedItems;
using test::ReaderFailure;
using test::TemporaryFolder;
using ::testing::ElementsAre;

// A type of its own, so that the tests can tell the callback's exception from an error raised by
// the store or the reader.
struct CancelledScan : std::runtime_error {
    CancelledScan() : std::runtime_error("cancelled") { }
};

// A store on a file, with a second connection that sees only what the import has committed.
struct FileStore {
    // The order of the members matters: the store must have created the file before the read-only
    // connection opens it, and the connection closes before the store and the folder go.
    TemporaryFolder folder;
    std::string path = (folder / "library.sqlite").string();
    std::unique_ptr<MediaStore> store = MediaStore::open(path);
    DatabaseConnection peek{path, SQLite::OPEN_READONLY};

    // A query without a value gives -1, which cannot be mistaken for a count of zero.
    std::int64_t committed(const std::string& sql) { return peek.fetchInt(sql).value_or(-1); }
    std::int64_t committedItems() { return committed("SELECT COUNT(*) FROM media_item"); }
};

std::int64_t count(MediaStore& store, const std::string& sql)
{
    // Reads through the store's own connection, because an in-memory store has no file that a
    // second one could open.
    return store.writer().read([&](DatabaseConnection& db) { return db.fetchInt(sql).value_or(-1); });
}

std::optional<std::string> text(MediaStore& store, const std::string& sql)
{
    return store.writer().read([&](DatabaseConnection& db) { return db.fetchText(sql); });
}

// What the read-back gives for an imported item: lists sorted and without duplicates.
MediaItem normalised(MediaItem item)
{
    for (auto* list : {&item.albums, &item.keywords, &item.people}) {
        std::sort(list->begin(), list->end());
        // std::unique drops only neighbours that are equal, so the list has to be sorted first: b,
        // a, b becomes a, b.
        list->erase(std::unique(list->begin(), list->end()), list->end());
    }
    return item;
}

TEST(MediaStoreImport, SyntheticItemsReadBackWhole)
{
    auto store = MediaStore::openInMemory();
    SyntheticSource source(7, 300);
    const auto result = store->importSource(source);
    EXPECT_EQ(result.itemCount, 300);
    EXPECT_EQ(result.summary, 300);

    std::vector<MediaItem> expected;
    for (std::int64_t i = 0; i < 300; ++i) {
        // The source builds an item from its index, so the expected ones can be made again after
        // the import has read them all.
        expected.push_back(normalised(source.item(i)));
    }
    EXPECT_EQ(store->items(result.sourceId), expected);
    // A month is missing exactly as often as a date is, so each date that the synthetic source
    // makes must yield a month.
    EXPECT_EQ(count(*store, "SELECT COUNT(*) FROM media_item WHERE capture_month IS NULL"),
        std::count_if(expected.begin(), expected.end(), [](const MediaItem& i) { return !i.captureDate; }));
}

TEST(MediaStoreImport, RescanReportsEachBatchAndCommitsOnce)
{
    FileStore f;
    ListSource source;
    source.items = numberedItems(2500, "old-");
    f.store->importSource(source);

    source.items = numberedItems(2500, "new-");
    source.total = 2500;
    std::vector<ImportProgress> reports;
    std::vector<std::int64_t> visibleOld;
    // The callback runs while the rescan's transaction is still open, so the second connection
    // keeps seeing the old items. This holds for the last report too, although all 2500 new items
    // have been read by then.
    f.store->importSource(source, 1s, [&](const ImportProgress& progress) {
        reports.push_back(progress);
        visibleOld.push_back(f.committed("SELECT COUNT(*) FROM media_item WHERE source_item_id LIKE 'old-%'"));
    });

    EXPECT_THAT(reports, ElementsAre(ImportProgress{0, 2500}, ImportProgress{1000, 2500}, ImportProgress{2000, 2500},
                             ImportProgress{2500, 2500}));
    // Each also accepts an empty list; the four reports checked above show that there were values
    // to check.
    EXPECT_THAT(visibleOld, ::testing::Each(2500));
    EXPECT_EQ(f.committed("SELECT COUNT(*) FROM media_item WHERE source_item_id LIKE 'new-%'"), 2500);
    EXPECT_EQ(f.committedItems(), 2500);
}

TEST(MediaStoreImport, FirstImportCommitsWhenTheIntervalHasPassed)
{
    FileStore f;
    ListSource source;
    source.items = numberedItems(5);
    std::vector<std::int64_t> reported;
    std::vector<std::int64_t> visible;
    // With a zero interval every item is due, so each one is committed and reported on its own.
    f.store->importSource(source, 0s, [&](const ImportProgress& progress) {
        reported.push_back(progress.itemsRead);
        visible.push_back(f.committedItems());
    });
    EXPECT_THAT(reported, ElementsAre(1, 2, 3, 4, 5));
    // Item n is already visible in report n, so a step commits first and reports afterwards.
    EXPECT_THAT(visible, ElementsAre(1, 2, 3, 4, 5));
    // The import date is what marks a source as finished.
    EXPECT_EQ(f.committed("SELECT COUNT(*) FROM source WHERE imported_at IS NOT NULL"), 1);
}

TEST(MediaStoreImport, NoStepCommitsBeforeTheIntervalOrWithoutOne)
{
    for (const std::optional<std::chrono::nanoseconds> interval :
        {std::optional<std::chrono::nanoseconds>(1h), std::optional<std::chrono::nanoseconds>()}) {
        FileStore f;
        ListSource source;
        source.items = numberedItems(1500);
        std::vector<std::int64_t> visible;
        f.store->importSource(source, interval, [&](const ImportProgress&) { visible.push_back(f.committedItems()); });
        // With 1500 items there is one report for the full batch of 1000 and one at the end.
        EXPECT_THAT(visible, ElementsAre(0, 0)) << "after 1000 items and at the end, nothing committed yet";
        EXPECT_EQ(f.committedItems(), 1500);
    }
}

TEST(MediaStoreImport, FailedRescanLeavesThePreviousItems)
{
    auto store = MediaStore::openInMemory();
    ListSource source;
    source.items = numberedItems(2000, "old-", "Old album");
    const auto first = store->importSource(source);
    const auto before = store->items(first.sourceId);
    const auto importedAt = text(*store, "SELECT imported_at FROM source");

    source.sourceName = "Renamed";
    source.items = numberedItems(2000, "new-", "New album");
    // Fails after the first batch of 1000, when part of the new data has already been written and
    // has to be rolled back.
    source.failAfter = 1500;
    EXPECT_THROW(store->importSource(source, 1s), ReaderFailure);

    EXPECT_EQ(store->items(first.sourceId), before);
    EXPECT_EQ(text(*store, "SELECT name FROM source"), "Trips");
    EXPECT_EQ(text(*store, "SELECT imported_at FROM source"), importedAt);
    // Lists all albums of the store, so an album left over from the failed rescan would show up as
    // a second name.
    EXPECT_EQ(text(*store, "SELECT group_concat(name) FROM album"), "Old album");
}

TEST(MediaStoreImport, FailedFirstImportRemovesWhatItCommitted)
{
    struct Case {
        const char* name;
        bool rowExisted;
    };
    for (const Case c : {Case{"new source", false}, Case{"row without items", true}}) {
        SCOPED_TRACE(c.name);
        FileStore f;
        ListSource source;
        if (c.rowExisted) {
            // Imports the source while its list is still empty, which leaves a row without items.
            // The next import still counts as a first one and commits in steps.
            f.store->importSource(source);
        }
        source.items = numberedItems(6);
        std::int64_t committedBeforeCancel = 0;
        const auto progress = [&](const ImportProgress& p) {
            if (p.itemsRead == 4) {
                committedBeforeCancel = f.committedItems();
                throw CancelledScan();
            }
        };
        EXPECT_THROW(f.store->importSource(source, 0s, progress), CancelledScan);
        // Shows that four items really were committed, without which the zero below would prove
        // nothing about removal.
        EXPECT_EQ(committedBeforeCancel, 4);
        EXPECT_EQ(f.committedItems(), 0);
        EXPECT_EQ(f.committed("SELECT COUNT(*) FROM album"), 0);
        // Only a row that this import created goes with its items; one that was there before
        // stays.
        EXPECT_EQ(f.committed("SELECT COUNT(*) FROM source"), c.rowExisted ? 1 : 0);
    }
}

TEST(MediaStoreImport, DuplicateItemIdFailsAndTheStoreStaysUsable)
{
    auto store = MediaStore::openInMemory();
    ListSource source;
    source.items = numberedItems(3);
    // The fourth item repeats the id of the second, which the database refuses.
    source.items.push_back(source.items[1]);
    EXPECT_THROW(store->importSource(source), SQLite::Exception);
    EXPECT_TRUE(store->sources().empty());

    source.items.pop_back();
    // Works only if the failure left neither an open transaction nor rows with the same ids
    // behind.
    const auto result = store->importSource(source);
    EXPECT_EQ(store->items(result.sourceId).size(), 3U);
}

TEST(MediaStoreImport, AlbumsAndListsCollapseAndMonthsAreStored)
{
    auto store = MediaStore::openInMemory();
    ListSource source;
    MediaItem a("a", MediaKind::photo);
    a.albums = {"Trip"};
    a.keywords = {"sea", "sea"};
    a.captureDate = "2024:05:17 10:00:00";
    MediaItem b("b", MediaKind::video);
    b.albums = {"Trip", "Trip"};
    source.items = {a, b};
    store->importSource(source);

    EXPECT_EQ(count(*store, "SELECT COUNT(*) FROM album"), 1);
    // One link for each of the two items: the album that b names twice is linked to it once.
    EXPECT_EQ(count(*store, "SELECT COUNT(*) FROM item_album"), 2);
    EXPECT_EQ(count(*store, "SELECT COUNT(*) FROM item_keyword"), 1);
    EXPECT_EQ(text(*store, "SELECT capture_month FROM media_item WHERE source_item_id = 'a'"), "2024-05");
    EXPECT_EQ(text(*store, "SELECT capture_month FROM media_item WHERE source_item_id = 'b'"), std::nullopt);
}

TEST(MediaStoreImport, EmptySourceIsRecordedAndReportedTwice)
{
    auto store = MediaStore::openInMemory();
    ListSource source;
    source.total = 0;
    std::vector<ImportProgress> reports;
    const auto result = store->importSource(source, 1s, [&](const ImportProgress& p) { reports.push_back(p); });
    EXPECT_EQ(result.itemCount, 0);
    // The first report comes before any item is read and the second at the end, and with no items
    // the two are equal.
    EXPECT_THAT(reports, ElementsAre(ImportProgress{0, 0}, ImportProgress{0, 0}));
    const auto sources = store->sources();
    ASSERT_EQ(sources.size(), 1U);
    // Has to hold before the next line reads the value, hence ASSERT and not EXPECT.
    ASSERT_TRUE(sources[0].importedAt);
    EXPECT_TRUE(std::regex_match(*sources[0].importedAt, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")))
        << *sources[0].importedAt;
}

TEST(MediaStoreImport, ReportsReaderTotalsAsAnnounced)
{
    auto store = MediaStore::openInMemory();
    ListSource source;
    source.items = numberedItems(8);
    source.total = 10;
    std::optional<ImportProgress> last;
    store->importSource(source, std::nullopt, [&](const ImportProgress& p) { last = p; });
    ASSERT_TRUE(last);
    // The announced total of 10 stays as it is, even though the reader ends after 8 items, so the
    // last fraction is 0.8 and not 1.
    EXPECT_EQ(*last, (ImportProgress{8, 10}));
    EXPECT_DOUBLE_EQ(last->fraction().value_or(-1), 0.8);
}

TEST(MediaStoreImport, RecordsItsPhasesAlsoWhenItFails)
{
    for (const bool fails : {false, true}) {
        auto store = MediaStore::openInMemory();
        ListSource source;
        source.items = numberedItems(3);
        if (fails) {
            source.failAfter = 2;
        }
        // Outlives the binding below, so its phases can still be read once the binding has ended.
        ScanPhases::Recorder recorder;
        {
            ScanPhases::Binding binding(&recorder);
            try {
                store->importSource(source);
            } catch (const ReaderFailure&) { }
        }
        std::vector<std::string> names;
        for (const auto& entry : recorder.phases()) {
            names.push_back(entry.name);
        }
        // The total comes last because it spans the others, and it is recorded on failure as well.
        // The insert phase is missing then, since the reader stopped after two of three items. The
        // delete phase appears even though this first import has nothing to delete.
        const std::vector<std::string> expected
            = fails ? std::vector<std::string>{"delete previous items", "import transaction, total"}
                    : std::vector<std::string>{"delete previous items", "insert items", "import transaction, total"};
        EXPECT_EQ(names, expected) << (fails ? "failing" : "succeeding");
    }
}

} // namespace
} // namespace corvel
