/*
 * Checks that StoredPhotoCheck::isUnchanged tells whether a stored photo still matches the item
 * that was read earlier. An in-memory store is filled with three rows in different states, then
 * each case compares one item with them. The comparison rests on the source, the identifier, the
 * media kind and two attributes.
 */
#include "readers/photos/StoredPhotoCheck.h"

#include <gtest/gtest.h>

#include "platform/DatabaseConnection.h"
#include "store/MediaStore.h"

namespace corvel {
namespace {

// Builds an item with modification text "1.0". Without a header argument the attribute is left out
// entirely, which matches a row that has none.
MediaItem asRead(const std::string& id, std::optional<AttributeValue> header, MediaKind kind = MediaKind::photo)
{
    MediaItem item(id, kind);
    item.lens = "details beyond the two attributes do not matter";
    item.attributes.insert_or_assign("photos.modified", AttributeValue::text("1.0"));
    if (header) {
        item.attributes.insert_or_assign("photos.header", *header);
    }
    return item;
}

TEST(StoredPhotoCheck, SeesRemovedRebuiltAndFilledItems)
{
    auto store = MediaStore::openInMemory();
    // The row "edited" holds "2.0" and so differs from every item asRead builds, while "pending"
    // and "notLocal" differ from each other only in the header attribute.
    store->writer().write([](DatabaseConnection& db) {
        db.execute("INSERT INTO source (id, kind, name, location) VALUES (1, 'applePhotos', 'Apple Photos', 'x');"
                   "INSERT INTO media_item (id, source_id, source_item_id, media_kind) VALUES"
                   " (1, 1, 'pending', 'photo'), (2, 1, 'notLocal', 'photo'), (3, 1, 'edited', 'photo');"
                   "INSERT INTO item_attribute (item_id, key, value) VALUES"
                   " (1, 'photos.modified', '1.0'), (2, 'photos.modified', '1.0'), (2, 'photos.header', 'notLocal'),"
                   " (3, 'photos.modified', '2.0');");
    });
    struct Case {
        const char* name;
        MediaItem item;
        bool unchanged;
    };
    // The header has to match in both directions: one that appeared and one that vanished each
    // count as a change.
    const Case cases[] = {
        {"pending as read", asRead("pending", std::nullopt), true},
        {"not local as read", asRead("notLocal", AttributeValue::text("notLocal")), true},
        {"filled meanwhile", asRead("pending", AttributeValue::text("notLocal")), false},
        {"state changed meanwhile", asRead("notLocal", std::nullopt), false},
        {"edited since", asRead("edited", std::nullopt), false},
        {"kind changed", asRead("pending", std::nullopt, MediaKind::screenshot), false},
        {"removed", asRead("gone", std::nullopt), false},
    };
    store->writer().read([&](DatabaseConnection& db) {
        for (const Case& c : cases) {
            EXPECT_EQ(StoredPhotoCheck::isUnchanged(db, 1, c.item), c.unchanged) << c.name;
            // Source 2 has no rows, so even the two matching items must fail there.
            EXPECT_FALSE(StoredPhotoCheck::isUnchanged(db, 2, c.item)) << c.name << " in another source";
        }
    });
}

} // namespace
} // namespace corvel
