#include "store/AppReset.h"
#include "platform/DatabaseConnection.h"
#include "platform/MemoryDefaults.h"
#include "store/MediaStore.h"
#include "support/ListSource.h"
#include "support/TemporaryFolder.h"
#include "tiles/TilePhotoFiles.h"

#include <SQLiteCpp/Exception.h>
#include <gtest/gtest.h>

namespace corvel {
namespace {

using test::ListSource;
using test::numberedItems;
using test::TemporaryFolder;

struct ResetFixture {
    TemporaryFolder folder;
    std::string path = (folder / "library.sqlite").string();
    MemoryDefaults defaults;
    TilePhotoFiles tiles{folder / "Tile Photos"};

    ResetFixture()
    {
        auto store = MediaStore::open(path);
        for (const char* location : {"/p/A", "/p/B"}) {
            ListSource source;
            source.sourceLocation = location;
            source.items = numberedItems(2000);
            store->importSource(source);
        }
        tiles.save({{0xFF, 0xD8}, {0xFF, 0xD9}}, 1);
        defaults.set("accent", std::string("blue"));
        defaults.set("scanRunning.1", true);
    }
};

TEST(AppReset, EmptiesStoreTilePhotosAndDefaults)
{
    ResetFixture f;
    auto store = MediaStore::open(f.path);

    AppReset::reset(*store, f.defaults, &f.tiles);

    EXPECT_TRUE(store->sources().empty());
    EXPECT_EQ(store->totalItemCount(), 0);
    store->writer().read([](DatabaseConnection& db) {
        for (const char* table : {"album", "item_album", "item_keyword", "item_attribute"}) {
            EXPECT_EQ(db.fetchInt(std::string("SELECT COUNT(*) FROM ") + table), 0) << table;
        }
        EXPECT_EQ(db.fetchInt("PRAGMA freelist_count"), 0) << "compacted";
    });
    EXPECT_FALSE(std::filesystem::exists(f.tiles.root()));
    EXPECT_FALSE(f.defaults.value("accent"));
    EXPECT_FALSE(f.defaults.value("scanRunning.1"));
}

TEST(AppReset, StoreFailureKeepsSourcesAndDefaultsButNotTilePhotos)
{
    ResetFixture f;
    auto readOnly = MediaStore::openReadOnly(f.path);
    EXPECT_THROW(AppReset::reset(*readOnly, f.defaults, &f.tiles), SQLite::Exception);
    EXPECT_EQ(readOnly->sources().size(), 2U);
    EXPECT_EQ(readOnly->totalItemCount(), 4000);
    EXPECT_TRUE(f.defaults.value("accent"));
    EXPECT_FALSE(std::filesystem::exists(f.tiles.root()));
}

TEST(AppReset, WorksWithoutTilePhotos)
{
    ResetFixture f;
    auto store = MediaStore::open(f.path);
    AppReset::reset(*store, f.defaults, nullptr);
    EXPECT_TRUE(store->sources().empty());
    EXPECT_TRUE(std::filesystem::exists(f.tiles.root()));
}

} // namespace
} // namespace corvel
