#include "store/AppReset.h"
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
