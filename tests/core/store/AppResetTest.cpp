#include "store/AppReset.h"
#include "platform/DatabaseConnection.h"
#include "store/AppResetError.h"
#include "store/MediaStore.h"
#include "support/ListSource.h"
#include "support/OtherProgramRead.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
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

/// A store whose items carry a camera and file names of their own, to be looked for in its files.
struct NamedItemsFixture {
    TemporaryFolder folder;
    std::filesystem::path path = folder / "library.sqlite";
    std::filesystem::path log = folder / "library.sqlite-wal";
    std::string camera = "Camera kept nowhere";
    std::string fileName = "DSC_private_name";

    std::unique_ptr<MediaStore> openWithItems() const
    {
        auto store = MediaStore::open(path.string());
        ListSource source;
        source.items = numberedItems(500);
        for (MediaItem& item : source.items) {
            item.modelRaw = camera;
            item.fileName = fileName + item.sourceItemId + ".JPG";
        }
        store->importSource(source);
        return store;
    }

    bool onDisk() const
    {
        for (const std::filesystem::path& file : {path, log}) {
            const std::string bytes = readFile(file);
            if (bytes.find(camera) != std::string::npos || bytes.find(fileName) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

void expectResetError(MediaStore& store, AppResetError::Stage stage, AppResetError::Cause cause)
{
    try {
        AppReset::clearStore(store);
        ADD_FAILURE() << "the reset passed for done";
    } catch (const AppResetError& error) {
        EXPECT_EQ(error.stage(), stage) << error.what();
        EXPECT_EQ(error.cause(), cause) << error.what();
    }
}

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
    NamedItemsFixture f;
    auto store = f.openWithItems();
    ASSERT_TRUE(f.onDisk());

    AppReset::clearStore(*store);

    EXPECT_FALSE(f.onDisk());
    EXPECT_EQ(std::filesystem::file_size(f.log), 0U);
    const auto [pages, pageSize] = store->writer().read([](DatabaseConnection& db) {
        return std::pair(*db.fetchInt("PRAGMA page_count"), *db.fetchInt("PRAGMA page_size"));
    });
    EXPECT_EQ(std::filesystem::file_size(f.path), static_cast<std::uintmax_t>(pages * pageSize));
}

// Another program reading the store, as a database browser or a backup does, would hold up the
// write-back of what the reset removes: the reset finds out before it removes anything. A read that
// began on an empty log reads the file alone and holds up only a log with something in it.
TEST(AppReset, AStoreThatAnotherProgramReadsIsLeftAsItWas)
{
    for (const bool logEmpty : {true, false}) {
        SCOPED_TRACE(logEmpty ? "read begun on an empty log" : "read begun on a log with changes");
        ResetFixture f;
        auto store = MediaStore::open(f.path);
        if (!logEmpty) {
            store->writer().writeWithoutTransaction([](DatabaseConnection& db) { db.execute("ANALYZE"); });
        }
        test::OtherProgramRead read(f.path);
        read.begin();

        expectResetError(*store, AppResetError::Stage::nothingRemoved, AppResetError::Cause::storeInUse);

        EXPECT_EQ(store->sources().size(), 2U);
        EXPECT_EQ(store->totalItemCount(), 4000);
    }
}

// A program that begins reading just as the sources are removed holds up the write-back: the
// sources are gone, the error says what is left, and the next open clears the files.
TEST(AppReset, AReadBegunAsTheSourcesGoLeavesTheFilesForTheNextOpen)
{
    NamedItemsFixture f;
    auto store = f.openWithItems();
    test::OtherProgramRead read(f.path);
    {
        test::ReadAtRemoval interruption(*store, read);
        expectResetError(*store, AppResetError::Stage::removedNotCleared, AppResetError::Cause::storeInUse);
        EXPECT_TRUE(interruption.begun());
    }
    EXPECT_TRUE(store->sources().empty());
    read.end();
    store.reset();

    store = MediaStore::open(f.path.string());

    EXPECT_FALSE(f.onDisk());
    EXPECT_EQ(std::filesystem::file_size(f.log), 0U);
}

/// Refuses the store's compaction, as a full disk would: SQLite compacts through a database it
/// attaches, which this refuses to attach.
class RefusedCompaction {
public:
    explicit RefusedCompaction(MediaStore& store) : m_store(store)
    {
        m_store.writer().writeWithoutTransaction([](DatabaseConnection& db) {
            sqlite3_set_authorizer(db.handle(), &RefusedCompaction::authorize, nullptr);
        });
    }
    RefusedCompaction(const RefusedCompaction&) = delete;
    RefusedCompaction& operator=(const RefusedCompaction&) = delete;
    ~RefusedCompaction()
    {
        m_store.writer().writeWithoutTransaction(
            [](DatabaseConnection& db) { sqlite3_set_authorizer(db.handle(), nullptr, nullptr); });
    }

private:
    static int authorize(void*, int action, const char*, const char*, const char*, const char*)
    {
        return action == SQLITE_ATTACH ? SQLITE_DENY : SQLITE_OK;
    }

    MediaStore& m_store;
};

// The removed rows are overwritten where they lay, so a compaction that fails once they are gone
// leaves nothing of them on disk all the same.
TEST(AppReset, ACompactionThatFailsAfterTheRemovalLeavesNothingRemovedOnDisk)
{
    NamedItemsFixture f;
    auto store = f.openWithItems();
    {
        RefusedCompaction refused(*store);
        expectResetError(*store, AppResetError::Stage::removedNotCleared, AppResetError::Cause::other);
    }

    EXPECT_TRUE(store->sources().empty());
    EXPECT_FALSE(f.onDisk());
    EXPECT_EQ(std::filesystem::file_size(f.log), 0U);
}

// An earlier reset whose write-back failed left what it removed in the store's log and file, which
// a quit never writes back: opening the store clears them.
TEST(AppReset, AStoreOpenedWithRemovedDataInItsLogHasNoneLeft)
{
    NamedItemsFixture f;
    auto store = f.openWithItems();
    test::OtherProgramRead read(f.path);
    read.begin();
    store->writer().writeWithoutTransaction([](DatabaseConnection& db) {
        db.execute("DELETE FROM source");
        db.execute("VACUUM");
    });
    read.end();
    store.reset();
    ASSERT_TRUE(f.onDisk());

    store = MediaStore::open(f.path.string());

    EXPECT_FALSE(f.onDisk());
    EXPECT_EQ(std::filesystem::file_size(f.log), 0U);
    EXPECT_TRUE(store->sources().empty());
}

TEST(AppReset, ClearStoreFailureThrowsAndKeepsSources)
{
    ResetFixture f;
    auto readOnly = MediaStore::openReadOnly(f.path);
    expectResetError(*readOnly, AppResetError::Stage::nothingRemoved, AppResetError::Cause::other);
    EXPECT_EQ(readOnly->sources().size(), 2U);
    EXPECT_EQ(readOnly->totalItemCount(), 4000);
}

} // namespace
} // namespace corvel
