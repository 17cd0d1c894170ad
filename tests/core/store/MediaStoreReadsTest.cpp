/*
 * Checks what the store gives back after an import, and the smaller writes around it: writing
 * items back, deleting a source and clearing away half-imported ones. Most tests import a short
 * list into a fresh in-memory store, then compare the store's own answers, or raw SQL run through
 * its writer, with what went in. Raw SQL also plants rows that these imports would not produce.
 * The write-back test without items works on a real file instead, because it has to open the same
 * store again read-only.
 */
#include "platform/DatabaseConnection.h"
#include "store/MediaStore.h"
#include "support/ListSource.h"
#include "support/TemporaryFolder.h"

#include <SQLiteCpp/Exception.h>
#include <gtest/gtest.h>

namespace corvel {
namespace {

using test::ListSource;
using test::numberedItems;
using test::TemporaryFolder;

std::int64_t importItems(MediaStore& store, std::vector<MediaItem> items, const std::string& location = "/p/Trips")
{
    ListSource source;
    source.sourceLocation = location;
    source.items = std::move(items);
    return store.importSource(source).sourceId;
}

// A query that yields no value gives -1, so a lookup that finds nothing cannot pass for a count of
// 0.
std::int64_t count(MediaStore& store, const std::string& sql)
{
    return store.writer().read([&](DatabaseConnection& db) { return db.fetchInt(sql).value_or(-1); });
}

std::vector<std::string> idsOf(const std::vector<MediaItem>& items)
{
    std::vector<std::string> ids;
    for (const MediaItem& item : items) {
        ids.push_back(item.sourceItemId);
    }
    return ids;
}

TEST(MediaStoreReads, SourcesAndCounts)
{
    auto store = MediaStore::openInMemory();
    std::vector<MediaItem> items = numberedItems(3);
    // Three items become two photos and one video, so the counts below differ by kind, and the
    // kind that no item has must count as 0.
    items[2].kind = MediaKind::video;
    const std::int64_t trips = importItems(*store, items);
    // A source without items is still stored and listed; its counts are 0 and its item list is
    // empty.
    const std::int64_t empty = importItems(*store, {}, "/p/Empty");

    const auto sources = store->sources();
    ASSERT_EQ(sources.size(), 2U);
    EXPECT_EQ(sources[0].id, trips);
    EXPECT_EQ(sources[0].kind, "folder");
    EXPECT_EQ(sources[0].location, "/p/Trips");
    EXPECT_EQ(sources[1].id, empty);
    EXPECT_EQ(store->itemCount(trips, MediaKind::photo), 2);
    EXPECT_EQ(store->itemCount(trips, MediaKind::video), 1);
    EXPECT_EQ(store->itemCount(trips, MediaKind::screenshot), 0);
    EXPECT_EQ(store->itemCount(empty, MediaKind::photo), 0);
    EXPECT_TRUE(store->items(empty).empty());
    EXPECT_EQ(store->totalItemCount(), 3);
}

// Item ids sort by bytes, not by number: at the fifth character '1' is below '2', so IMG_10 comes
// before IMG_2 although it is imported second.
TEST(MediaStoreReads, ItemsComeBackInByteOrderWithSortedDistinctLists)
{
    auto store = MediaStore::openInMemory();
    MediaItem ten("IMG_10", MediaKind::photo);
    ten.albums = {"B", "A", "B"};
    ten.keywords = {"z", "a"};
    // In UTF-8 the first byte of É is 0xC3, above every ASCII letter, so Émile sorts after Ann.
    // The doubled Ann must come back once.
    ten.people = {"Émile", "Ann", "Ann"};
    MediaItem two("IMG_2", MediaKind::photo);
    const std::int64_t id = importItems(*store, {two, ten});

    const auto items = store->items(id);
    EXPECT_EQ(idsOf(items), (std::vector<std::string>{"IMG_10", "IMG_2"}));
    EXPECT_EQ(items[0].albums, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(items[0].keywords, (std::vector<std::string>{"a", "z"}));
    EXPECT_EQ(items[0].people, (std::vector<std::string>{"Ann", "Émile"}));
}

TEST(MediaStoreReads, StoredValuesDecodeByTheirOwnType)
{
    auto store = MediaStore::openInMemory();
    MediaItem item("a", MediaKind::screenshot);
    // A whole number held as a real: it must not come back as the integer 2.
    item.attributes["double"] = AttributeValue::real(2.0);
    item.attributes["int"] = AttributeValue::integer(5);
    // The explicit lengths (3 + 1 + 3 = 7 for the key, 3 for the value) keep the bytes after the
    // embedded null. Built from the bare literal, the key would end at "nul".
    item.attributes[std::string("nul\0key", 7)] = AttributeValue::text(std::string("a\0b", 3));
    item.flashFired = false;
    item.isEdited = true;
    item.lens = std::string("x\0y", 3);
    const std::int64_t id = importItems(*store, {item, MediaItem("b", MediaKind::photo)});
    store->writer().write([](DatabaseConnection& db) {
        // Plants a blob attribute on item a and an unknown kind name on item b. Reading must
        // survive both: the blob is skipped, and the unknown kind falls back to photo.
        db.execute("INSERT INTO item_attribute (item_id, key, value)"
                   " SELECT id, 'blob', x'00ff' FROM media_item WHERE source_item_id = 'a';"
                   "UPDATE media_item SET media_kind = 'hologram' WHERE source_item_id = 'b'");
    });

    const auto items = store->items(id);
    ASSERT_EQ(items.size(), 2U);
    EXPECT_EQ(items[0], item) << "the blob attribute is left out, every other value keeps its type";
    EXPECT_EQ(items[1].kind, MediaKind::photo);
}

TEST(MediaStoreReads, WriteBackReplacesOnlyTheListedItems)
{
    auto store = MediaStore::openInMemory();
    const std::int64_t id = importItems(*store, numberedItems(3));
    const auto importedAt = store->sources()[0].importedAt;
    const auto rowIdOf = [&](const std::string& itemId) {
        return count(*store, "SELECT id FROM media_item WHERE source_item_id = '" + itemId + "'");
    };
    // A listed item is written as a new row, not updated in place, so a row id remembered across a
    // write-back no longer points to it.
    const std::int64_t oldRowId = rowIdOf("item-1");

    auto items = store->items(id);
    items[1].lens = "new lens";
    items[1].albums = {"Other"};
    MediaItem added("item-9", MediaKind::photo);
    // Items are matched by their id within the source: item-1 is stored already and gets replaced,
    // item-9 is not and gets added, while item-0 and item-2 are not listed and stay.
    store->replaceItems({items[1], added}, id);

    const auto after = store->items(id);
    EXPECT_EQ(idsOf(after), (std::vector<std::string>{"item-0", "item-1", "item-2", "item-9"}));
    EXPECT_EQ(after[0], items[0]);
    EXPECT_EQ(after[1], items[1]);
    EXPECT_EQ(after[2], items[2]);
    EXPECT_NE(rowIdOf("item-1"), oldRowId);
    EXPECT_EQ(store->sources()[0].importedAt, importedAt);
    EXPECT_EQ(count(*store, "SELECT COUNT(*) FROM album"), 2) << "an album no item links to any more stays";
}

TEST(MediaStoreReads, FailedWriteBackChangesNothing)
{
    auto store = MediaStore::openInMemory();
    const std::int64_t id = importItems(*store, numberedItems(2));
    const auto before = store->items(id);
    auto changed = before;
    changed[0].lens = "new lens";
    // The second copy collides with the first within one call, so an unchanged store shows that
    // the whole call is undone, not just the insert that failed.
    EXPECT_THROW(store->replaceItems({changed[0], changed[0]}, id), SQLite::Exception);
    EXPECT_EQ(store->items(id), before);
}

TEST(MediaStoreReads, EmptyWriteBackOpensNoWrite)
{
    TemporaryFolder folder;
    const auto path = (folder / "library.sqlite").string();
    // Creates the file and its schema first, since the read-only form does not migrate and needs
    // them in place.
    MediaStore::open(path);
    auto readOnly = MediaStore::openReadOnly(path);
    // An empty list must return before a write begins; on a read-only store beginning one would
    // throw, as the next call does with a single item.
    EXPECT_NO_THROW(readOnly->replaceItems({}, 1));
    EXPECT_THROW(readOnly->replaceItems(numberedItems(1), 1), SQLite::Exception);
}

TEST(MediaStoreReads, DeletingASourceTakesEverythingOfItsOwn)
{
    auto store = MediaStore::openInMemory();
    std::vector<MediaItem> items = numberedItems(2);
    items[0].people = {"Ann"};
    items[0].attributes["k"] = AttributeValue::integer(1);
    const std::int64_t gone = importItems(*store, items, "/p/Gone");
    // The same item ids are stored under both sources, so they are unique only within a source,
    // and the delete must go by source, not by item id.
    const std::int64_t kept = importItems(*store, items, "/p/Kept");

    store->deleteSource(gone);
    // An id that names no source is no error and removes nothing.
    store->deleteSource(9999);

    EXPECT_EQ(store->sources().size(), 1U);
    EXPECT_EQ(store->items(kept).size(), 2U);
    // The kept source has rows in each of these tables, so a delete that reached too far would
    // empty at least one of them.
    for (const char* table : {"media_item", "album", "item_album", "item_keyword", "item_person", "item_attribute"}) {
        const std::string sql = std::string("SELECT COUNT(*) FROM ") + table;
        EXPECT_GT(count(*store, sql), 0) << table;
    }
    EXPECT_EQ(count(*store, "SELECT COUNT(*) FROM media_item WHERE source_id = " + std::to_string(gone)), 0);
    // The link tables hold no source id, so rows left behind by the delete show up as rows whose
    // item no longer exists.
    EXPECT_EQ(count(*store, "SELECT COUNT(*) FROM item_album WHERE item_id NOT IN (SELECT id FROM media_item)"), 0);
    EXPECT_EQ(count(*store, "SELECT COUNT(*) FROM item_person WHERE item_id NOT IN (SELECT id FROM media_item)"), 0);
    EXPECT_EQ(count(*store, "SELECT COUNT(*) FROM item_attribute WHERE item_id NOT IN (SELECT id FROM media_item)"), 0);
    EXPECT_EQ(count(*store, "SELECT COUNT(*) FROM item_keyword WHERE item_id NOT IN (SELECT id FROM media_item)"), 0);
    EXPECT_EQ(count(*store, "SELECT COUNT(*) FROM album WHERE source_id = " + std::to_string(gone)), 0);
}

TEST(MediaStoreReads, RemoveUnfinishedSourcesKeepsCompletedOnes)
{
    auto store = MediaStore::openInMemory();
    importItems(*store, numberedItems(2), "/p/Done");
    store->writer().write([](DatabaseConnection& db) {
        // The planted source is given no import time, unlike one whose import ran to its end, and
        // it already owns an item that must vanish with it.
        db.execute("INSERT INTO source (kind, name, location) VALUES ('folder', 'Half', '/p/Half');"
                   "INSERT INTO media_item (source_id, source_item_id, media_kind)"
                   " SELECT id, 'x', 'photo' FROM source WHERE location = '/p/Half'");
    });
    EXPECT_EQ(store->removeUnfinishedSources(), 1);
    EXPECT_EQ(store->sources().size(), 1U);
    EXPECT_EQ(store->totalItemCount(), 2);
    EXPECT_EQ(store->removeUnfinishedSources(), 0);
}

} // namespace
} // namespace corvel
