/*
 * Checks what happens when a source is imported again over an earlier import. The stored result
 * must equal that of a new store given only the final items, while unchanged items keep their
 * rows. Items come from one small sample library, are altered per case, and are compared through a
 * text dump of the tables that leaves out row ids. Further tests break off a rescan, repeat an id,
 * and let the source keep stored items by id without handing them over again. The last test looks
 * at the item digest alone, without a store.
 */
#include "platform/DatabaseConnection.h"
#include "store/ItemDigest.h"
#include "store/MediaStore.h"
#include "support/ListSource.h"

#include <gtest/gtest.h>

#include <SQLiteCpp/Statement.h>

#include <functional>
#include <map>

namespace corvel {
namespace {

using namespace std::chrono_literals;
using test::ListSource;

// A type of its own, so the test can tell that the callback's exception came out of the import as
// it was thrown, not an error raised by the store.
struct Cancelled : std::runtime_error {
    Cancelled() : std::runtime_error("cancelled") { }
};

// Everything the store holds of its one source, without row ids: each item's row with its month and
// fingerprint, its album links, keywords, people and attributes with their storage classes, and the
// source's albums.
std::vector<std::string> contents(MediaStore& store)
{
    // quote() turns NULL into the text NULL; without it a single empty column would make the whole
    // joined line NULL. It also keeps 400 and '400' apart. The import time is reduced to set or
    // not set, because two stores never share the moment. All queries but the first are sorted, so
    // the order of insertion does not count; the first needs no order as long as there is one
    // source.
    const std::vector<std::string> queries{
        "SELECT s.kind || '|' || s.name || '|' || s.location || '|' || (s.imported_at IS NOT NULL) FROM source s",
        "SELECT quote(source_item_id) || quote(media_kind) || quote(capture_date) || quote(make_raw) || quote(lens)"
        " || quote(iso) || quote(latitude) || quote(country_name) || quote(file_size) || quote(rating)"
        " || quote(capture_month) || quote(content_digest) FROM media_item ORDER BY source_item_id",
        "SELECT m.source_item_id || '>' || a.name FROM item_album ia JOIN media_item m ON m.id = ia.item_id"
        " JOIN album a ON a.id = ia.album_id ORDER BY 1",
        "SELECT m.source_item_id || '>' || k.keyword FROM item_keyword k JOIN media_item m ON m.id = k.item_id"
        " ORDER BY 1",
        "SELECT m.source_item_id || '>' || p.person FROM item_person p JOIN media_item m ON m.id = p.item_id"
        " ORDER BY 1",
        "SELECT m.source_item_id || '>' || a.key || '=' || quote(a.value) || typeof(a.value) FROM item_attribute a"
        " JOIN media_item m ON m.id = a.item_id ORDER BY 1",
        "SELECT 'album ' || name FROM album ORDER BY name",
    };
    return store.writer().read([&](DatabaseConnection& db) {
        std::vector<std::string> lines;
        for (const std::string& sql : queries) {
            SQLite::Statement& rows = db.statement(sql);
            while (rows.executeStep()) {
                lines.push_back(rows.getColumn(0).getString());
            }
            // The connection hands the statement out by reference, so it outlives this loop and is
            // put back to its start before the next query runs.
            rows.tryReset();
        }
        return lines;
    });
}

// Maps each item id to its row id, which tells a row that stayed from one deleted and inserted
// again. It expects a single source: with two, equal item ids would fall together and only the
// first would be kept.
std::map<std::string, std::int64_t> rowIds(MediaStore& store)
{
    return store.writer().read([](DatabaseConnection& db) {
        std::map<std::string, std::int64_t> ids;
        SQLite::Statement& rows = db.statement("SELECT source_item_id, id FROM media_item");
        while (rows.executeStep()) {
            ids.emplace(rows.getColumn(0).getString(), rows.getColumn(1).getInt64());
        }
        rows.tryReset();
        return ids;
    });
}

MediaItem photo(const std::string& id, std::vector<std::string> albums, std::vector<std::string> keywords)
{
    MediaItem item(id, MediaKind::photo);
    item.captureDate = "2024:05:17 10:00:00";
    item.makeRaw = "Canon";
    item.iso = 400;
    item.latitude = 38.72;
    item.albums = std::move(albums);
    item.keywords = std::move(keywords);
    item.people = {"Ana"};
    // The text differs per photo, so no two sample photos carry the same attributes. The integer 3
    // below is there for cases that swap it for the real 3.0.
    item.attributes.emplace("folder.stamp", AttributeValue::text(id + ":1"));
    item.attributes.emplace("rating.source", AttributeValue::integer(3));
    return item;
}

std::vector<MediaItem> library()
{
    // Trip is shared by two photos, Best and Family hang on one each, and d.jpg has no album.
    // Changes can therefore take away one link of several or the last link an album has.
    return {photo("a.jpg", {"Trip"}, {"sea"}), photo("b.jpg", {"Trip", "Best"}, {"sea", "sun"}),
        photo("c.jpg", {"Family"}, {}), photo("d.jpg", {}, {"night"})};
}

MediaItem& byId(std::vector<MediaItem>& items, const std::string& id)
{
    // The id must be in the list: for an unknown one find_if returns end(), which must not be
    // dereferenced.
    return *std::find_if(items.begin(), items.end(), [&](const MediaItem& item) { return item.sourceItemId == id; });
}

struct RescanCase {
    const char* name;
    std::function<void(std::vector<MediaItem>&)> change;
    // Ids whose row id must be the same before and after the rescan. An item left out of this list
    // is not checked either way.
    std::vector<std::string> keptInPlace;
};

// Every rescan must leave what a first import of its items alone leaves, whichever of the stored
// items it keeps, rewrites or deletes.
TEST(MediaStoreRescan, LeavesWhatAFreshImportOfTheSameItemsLeaves)
{
    const RescanCase cases[] = {
        {"nothing changed", [](auto&) {}, {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}},
        {"added",
            [](auto& items) {
                items.push_back(photo("e.jpg", {"Trip", "New"}, {"sea"}));
            },
            {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}},
        {"removed, taking its album along",
            [](auto& items) { std::erase_if(items, [](const MediaItem& i) { return i.sourceItemId == "c.jpg"; }); },
            {"a.jpg", "b.jpg", "d.jpg"}},
        {"changed fields and lists",
            [](auto& items) {
                // Changing the date as well makes the rescan derive the stored month again, from
                // 2024-05 to 2023-01.
                byId(items, "a.jpg").iso = 800;
                byId(items, "a.jpg").captureDate = "2023:01:02 10:00:00";
                // Best loses its only photo here. A fresh import would never create that album, so
                // the rescan has to delete it, whereas a write-back through replaceItems leaves
                // such albums in place.
                byId(items, "b.jpg").albums = {"Trip"};
                byId(items, "b.jpg").people.clear();
                // Only the storage class changes, from integer 3 to real 3.0; the dump shows it
                // through quote() and typeof().
                byId(items, "c.jpg").attributes.insert_or_assign("rating.source", AttributeValue::real(3.0));
                byId(items, "d.jpg").albums = {"Family"};
                byId(items, "d.jpg").keywords = {"sun", "hills"};
                byId(items, "d.jpg").attributes.erase("rating.source");
            },
            {}},
        {"renamed",
            [](auto& items) {
                // Has to be a copy, because the erase below would invalidate the reference that
                // byId returns.
                MediaItem renamed = byId(items, "b.jpg");
                // Ids are compared with case, so B.jpg counts as a new item and the stored b.jpg
                // as removed, although every other field is equal.
                renamed.sourceItemId = "B.jpg";
                std::erase_if(items, [](const MediaItem& i) { return i.sourceItemId == "b.jpg"; });
                items.push_back(renamed);
            },
            {"a.jpg", "c.jpg", "d.jpg"}},
        {"emptied", [](auto& items) { items.clear(); }, {}},
    };
    for (const RescanCase& c : cases) {
        std::vector<MediaItem> final = library();
        c.change(final);

        auto rescanned = MediaStore::openInMemory();
        ListSource source;
        source.items = library();
        rescanned->importSource(source, 1s);
        const auto before = rowIds(*rescanned);
        // The same source object is imported a second time with other items, which makes the next
        // import a rescan of the stored source, not a second source.
        source.items = final;
        const auto result = rescanned->importSource(source, 1s);

        auto fresh = MediaStore::openInMemory();
        ListSource first;
        first.items = final;
        fresh->importSource(first, 1s);

        EXPECT_EQ(contents(*rescanned), contents(*fresh)) << c.name;
        // The result counts all items of the source, not just the written ones: 5 after "added", 4
        // after "nothing changed", 0 after "emptied".
        EXPECT_EQ(result.itemCount, static_cast<std::int64_t>(final.size())) << c.name;
        const auto after = rowIds(*rescanned);
        for (const std::string& id : c.keptInPlace) {
            // at() throws when the id is missing on either side, so a row that was wrongly deleted
            // fails the test too.
            EXPECT_EQ(after.at(id), before.at(id)) << c.name << ": " << id << " was written anew";
        }
    }
}

TEST(MediaStoreRescan, ACancelledRescanLeavesEverythingAsItWas)
{
    auto store = MediaStore::openInMemory();
    ListSource source;
    source.items = library();
    store->importSource(source, 1s);
    const std::vector<std::string> before = contents(*store);

    // The cancel comes with the last report, after every change has been written.
    source.items = library();
    byId(source.items, "a.jpg").iso = 800;
    // Removes c.jpg. With a.jpg changed and e.jpg added, the list is a, b, d, e, so the report
    // that has read 4 items is the last one, and a change, a removal and an addition all have to
    // be undone.
    source.items.erase(source.items.begin() + 2);
    source.items.push_back(photo("e.jpg", {"New"}, {}));
    EXPECT_THROW(store->importSource(source, 1s,
                     [](const ImportProgress& progress) {
                         if (progress.itemsRead == 4) {
                             throw Cancelled();
                         }
                     }),
        Cancelled);
    EXPECT_EQ(contents(*store), before);
}

TEST(MediaStoreRescan, AnIdThatComesTwiceFailsAsItDidBefore)
{
    auto store = MediaStore::openInMemory();
    ListSource source;
    source.items = library();
    store->importSource(source, 1s);
    const std::vector<std::string> before = contents(*store);

    // The repeated a.jpg equals the stored one and comes after the whole library. Being unchanged
    // must not let it slip through as an item to keep; the import fails and is undone.
    source.items.push_back(library().front());
    EXPECT_THROW(store->importSource(source, 1s), SQLite::Exception);
    EXPECT_EQ(contents(*store), before);
}

// A reader that hands stored items on by id: the store keeps them where they are.
struct KeepingListSource : ListSource {
    std::vector<std::string> keptIds;
    // What the store answered to each id, in the order of keptIds.
    std::vector<bool> answers;

    using ListSource::scanReportingTotal;
    // Offers all ids to the store before the first item is handed over, then lets the base class
    // deliver the items. The using declaration above is needed because this declaration would
    // otherwise hide the base class's overloads of the same name.
    int scanReportingTotal(const TotalCallback& total, const ItemSink& sink, const KeepCallback& keep)
    {
        for (const std::string& id : keptIds) {
            answers.push_back(keep(id));
        }
        return ListSource::scanReportingTotal(total, sink);
    }
};

TEST(MediaStoreRescan, KeptItemsStayAndCountAndUnknownOnesAreRefused)
{
    auto store = MediaStore::openInMemory();
    ListSource source;
    source.items = library();
    store->importSource(source, 1s);

    KeepingListSource keeping;
    // The second a.jpg is refused because that item is already kept, and x.jpg because the store
    // has no such item.
    keeping.keptIds = {"a.jpg", "b.jpg", "a.jpg", "x.jpg"};
    // c.jpg is handed over again unchanged and e.jpg is new, while d.jpg is neither kept nor
    // handed over and so gets deleted. Two kept and two read make the 4 expected below, in the
    // result and in the last progress report.
    keeping.items = {library()[2], photo("e.jpg", {}, {})};
    std::vector<ImportProgress> reports;
    const auto result
        = store->importSource(keeping, 1s, [&](const ImportProgress& progress) { reports.push_back(progress); });

    EXPECT_EQ(keeping.answers, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(result.itemCount, 4);
    EXPECT_EQ(reports.back().itemsRead, 4);
    std::vector<MediaItem> final = library();
    // Drops d.jpg, the last of the library, so the fresh store gets a, b, c and e.
    final.pop_back();
    final.push_back(photo("e.jpg", {}, {}));
    auto fresh = MediaStore::openInMemory();
    ListSource first;
    first.items = final;
    fresh->importSource(first, 1s);
    EXPECT_EQ(contents(*store), contents(*fresh));
}

TEST(ItemDigest, EveryDifferenceTheStoreKeepsChangesTheDigest)
{
    const MediaItem base = photo("a.jpg", {"Trip"}, {"sea", "sun"});
    // Each entry makes one change that a careless digest could miss. Joining "sea" and "sun" into
    // "seasun" gives the same bytes end to end, so the digest must mark where a text ends; moving
    // "sun" from keywords to people must show which list a text belongs to.
    const std::vector<std::pair<const char*, std::function<void(MediaItem&)>>> changes{
        {"a field", [](MediaItem& i) { i.iso = 401; }},
        {"a field gone", [](MediaItem& i) { i.latitude.reset(); }},
        {"the kind", [](MediaItem& i) { i.kind = MediaKind::screenshot; }},
        {"a list entry moved to another list",
            [](MediaItem& i) {
                i.keywords = {"sea"};
                i.people.push_back("sun");
            }},
        {"two texts joined", [](MediaItem& i) { i.keywords = {"seasun"}; }},
        {"an attribute's type", [](MediaItem& i) { i.attributes.at("rating.source") = AttributeValue::real(3); }},
        {"the list order",
            [](MediaItem& i) {
                // The digest follows the order in which the lists are given, even though the store
                // reads them back sorted.
                i.keywords = {"sun", "sea"};
            }},
    };
    // An equal copy must give an equal digest; otherwise the differences found below would prove
    // nothing.
    EXPECT_EQ(itemDigest(base), itemDigest(MediaItem(base)));
    for (const auto& [name, change] : changes) {
        // Starts from the base again for each change, so the changes do not add up and hide one
        // another.
        MediaItem changed = base;
        change(changed);
        EXPECT_NE(itemDigest(changed), itemDigest(base)) << name;
    }
}

} // namespace
} // namespace corvel
