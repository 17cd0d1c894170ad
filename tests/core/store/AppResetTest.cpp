#include "store/AppReset.h"
#include "platform/DatabaseConnection.h"
#include "store/MediaStore.h"
#include "support/ListSource.h"
#include "support/TemporaryFolder.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <utility>

namespace corvel {
namespace {

using test::ListSource;
using test::numberedItems;
using test::readFile;
using test::TemporaryFolder;

struct ResetFixture {
    TemporaryFolder folder;
    std::string path = (folder / "library.sqlite").string();

    ResetFixture()
    {
        auto store = MediaStore::open(path);
        for (const char* location : {"/p/A", "/p/B"}) {
            ListSource source;
            source.sourceLocation = location;
            source.items = numberedItems(2000);
            store->importSource(source);
        }
    }
};

TEST(AppReset, ClearStoreEmptiesEveryTableAndCompacts)
{
    ResetFixture f;
    auto store = MediaStore::open(f.path);

    AppReset::clearStore(*store);

    EXPECT_TRUE(store->sources().empty());
    EXPECT_EQ(store->totalItemCount(), 0);
    store->writer().read([](DatabaseConnection& db) {
        for (const char* table : {"album", "item_album", "item_keyword", "item_attribute"}) {
            EXPECT_EQ(db.fetchInt(std::string("SELECT COUNT(*) FROM ") + table), 0) << table;
        }
        EXPECT_EQ(db.fetchInt("PRAGMA freelist_count"), 0) << "compacted";
    });
}

// A quit closes nothing, so what the reset removed must be gone from the files on disk the moment it
// returns, with the store still open.
TEST(AppReset, ClearStoreLeavesNothingRemovedInTheStoresFiles)
{
    TemporaryFolder folder;
    const std::filesystem::path path = folder / "library.sqlite";
    const std::filesystem::path log = folder / "library.sqlite-wal";
    const std::string camera = "Camera kept nowhere";
    const std::string fileName = "DSC_private_name";
    auto store = MediaStore::open(path.string());
    ListSource source;
    source.items = numberedItems(500);
    for (MediaItem& item : source.items) {
        item.modelRaw = camera;
        item.fileName = fileName + item.sourceItemId + ".JPG";
    }
    store->importSource(source);
    const auto onDisk = [&](const std::string& text) {
        return readFile(path).find(text) != std::string::npos || readFile(log).find(text) != std::string::npos;
    };
    ASSERT_TRUE(onDisk(camera) && onDisk(fileName));

    AppReset::clearStore(*store);

    EXPECT_FALSE(onDisk(camera));
    EXPECT_FALSE(onDisk(fileName));
    EXPECT_EQ(std::filesystem::file_size(log), 0U);
    const auto [pages, pageSize] = store->writer().read([](DatabaseConnection& db) {
        return std::pair(*db.fetchInt("PRAGMA page_count"), *db.fetchInt("PRAGMA page_size"));
    });
    EXPECT_EQ(std::filesystem::file_size(path), static_cast<std::uintmax_t>(pages * pageSize));
}

// A log that cannot be written back, here because another connection still reads an older state
// of the store, fails the reset rather than leave the removed data on disk unsaid.
TEST(AppReset, ClearStoreWhoseLogCannotBeWrittenBackThrows)
{
    ResetFixture f;
    auto store = MediaStore::open(f.path);
    SQLite::Database peer(f.path, SQLite::OPEN_READONLY);
    peer.exec("BEGIN");
    ASSERT_EQ(peer.execAndGet("SELECT COUNT(*) FROM source").getInt(), 2);

    try {
        AppReset::clearStore(*store);
        ADD_FAILURE() << "the reset passed for done";
    } catch (const SQLite::Exception& error) {
        EXPECT_EQ(error.getErrorCode(), SQLITE_BUSY) << error.what();
    }
    EXPECT_TRUE(store->sources().empty());
}

TEST(AppReset, ClearStoreFailureThrowsAndKeepsSources)
{
    ResetFixture f;
    auto readOnly = MediaStore::openReadOnly(f.path);
    EXPECT_THROW(AppReset::clearStore(*readOnly), SQLite::Exception);
    EXPECT_EQ(readOnly->sources().size(), 2U);
    EXPECT_EQ(readOnly->totalItemCount(), 4000);
}

} // namespace
} // namespace corvel
