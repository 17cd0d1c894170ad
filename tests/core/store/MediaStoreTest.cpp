#include "store/MediaStore.h"
#include "platform/DatabaseConnection.h"
#include "platform/DatabaseQueue.h"
#include "store/StoreError.h"
#include "store/StoreSchema.h"
#include "support/TemporaryFolder.h"

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace corvel {
namespace {

using test::TemporaryFolder;

std::set<std::string> namesOf(DatabaseConnection& db, const std::string& type)
{
    std::set<std::string> names;
    SQLite::Statement& stmt
        = db.statement("SELECT name FROM sqlite_master WHERE type = ? AND name NOT LIKE 'sqlite_%'", type);
    while (stmt.executeStep()) {
        names.insert(stmt.getColumn(0).getString());
    }
    return names;
}

// A file as the first released version left it: only "v1" applied, with items whose month is
// still to be derived.
void writeVersion1Store(const std::filesystem::path& path)
{
    DatabaseConnection db(path.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.execute(StoreSchema::version1);
    db.execute("CREATE TABLE corvel_migration (identifier TEXT NOT NULL PRIMARY KEY);"
               "INSERT INTO corvel_migration VALUES ('v1');"
               "INSERT INTO source (id, kind, name, location) VALUES (1, 'folder', 'Trips', '/p/Trips');"
               "INSERT INTO media_item (source_id, source_item_id, media_kind, capture_date) VALUES"
               " (1, 'a', 'photo', '2024:05:17 10:00:00'), (1, 'b', 'photo', '1970-01-01'),"
               " (1, 'c', 'video', NULL);");
}

TEST(MediaStore, CreatesSchemaAndIndexes)
{
    TemporaryFolder folder;
    auto store = MediaStore::open((folder / "library.sqlite").string());
    EXPECT_EQ(store->appliedMigrationCount(), 3);
    store->writer().read([](DatabaseConnection& db) {
        EXPECT_EQ(namesOf(db, "table"), (std::set<std::string>{"source", "media_item", "album", "item_album",
                                            "item_keyword", "item_person", "item_attribute", "corvel_migration"}));
        EXPECT_EQ(
            namesOf(db, "index"), (std::set<std::string>{"item_album_album", "media_item_month", "media_item_digest"}));
        const auto columns = db.columnNames("media_item");
        ASSERT_EQ(columns.size(), 33U);
        EXPECT_EQ(columns.front(), "id");
        EXPECT_EQ(columns[31], "capture_month");
        EXPECT_EQ(columns.back(), "content_digest");
        EXPECT_EQ(db.fetchText("PRAGMA journal_mode"), "wal");
        EXPECT_EQ(db.fetchInt("PRAGMA foreign_keys"), 1);
    });
}

TEST(MediaStore, MigratesVersion1WithBackfill)
{
    TemporaryFolder folder;
    const auto path = folder / "library.sqlite";
    writeVersion1Store(path);

    auto store = MediaStore::open(path.string());
    EXPECT_EQ(store->appliedMigrationCount(), 3);
    store->writer().read([](DatabaseConnection& db) {
        EXPECT_EQ(db.fetchText("SELECT capture_month FROM media_item WHERE source_item_id = 'a'"), "2024-05");
        EXPECT_EQ(db.fetchText("SELECT capture_month FROM media_item WHERE source_item_id = 'b'"), std::nullopt);
        EXPECT_EQ(db.fetchText("SELECT capture_month FROM media_item WHERE source_item_id = 'c'"), std::nullopt);
        EXPECT_TRUE(namesOf(db, "index").count("media_item_month"));
    });
    store.reset();

    // A second open runs no migration, but still fills a month another writer left empty.
    {
        DatabaseConnection db(path.string(), SQLite::OPEN_READWRITE);
        db.execute("INSERT INTO media_item (source_id, source_item_id, media_kind, capture_date)"
                   " VALUES (1, 'd', 'photo', '2023-02-03')");
    }
    store = MediaStore::open(path.string());
    EXPECT_EQ(store->appliedMigrationCount(), 3);
    store->writer().read([](DatabaseConnection& db) {
        EXPECT_EQ(db.fetchText("SELECT capture_month FROM media_item WHERE source_item_id = 'd'"), "2023-02");
    });
}

TEST(MediaStore, DeletingASourceCascades)
{
    auto store = MediaStore::openInMemory();
    store->writer().write([](DatabaseConnection& db) {
        db.execute("INSERT INTO source (id, kind, name, location) VALUES (1, 'folder', 'A', '/a');"
                   "INSERT INTO media_item (id, source_id, source_item_id, media_kind) VALUES (10, 1, 'x', 'photo');"
                   "INSERT INTO album (id, source_id, name) VALUES (5, 1, 'Trips');"
                   "INSERT INTO item_album VALUES (10, 5);"
                   "INSERT INTO item_keyword VALUES (10, 'sea');"
                   "INSERT INTO item_person VALUES (10, 'Ana');"
                   "INSERT INTO item_attribute VALUES (10, 'k', 5);"
                   "DELETE FROM source WHERE id = 1;");
        for (const char* table :
            {"media_item", "album", "item_album", "item_keyword", "item_person", "item_attribute"}) {
            EXPECT_EQ(db.fetchInt(std::string("SELECT count(*) FROM ") + table), 0) << table;
        }
    });
}

TEST(MediaStore, AttributeValuesKeepTheirStorageClass)
{
    auto store = MediaStore::openInMemory();
    store->writer().write([](DatabaseConnection& db) {
        db.execute("INSERT INTO source (id, kind, name, location) VALUES (1, 'folder', 'A', '/a');"
                   "INSERT INTO media_item (id, source_id, source_item_id, media_kind) VALUES (10, 1, 'x', 'photo');");
        db.run("INSERT INTO item_attribute VALUES (10, 'i', ?), (10, 'd', ?), (10, 't', ?)", std::int64_t{5}, 5.0,
            std::string("5"));
        EXPECT_EQ(db.fetchText("SELECT typeof(value) FROM item_attribute WHERE key = 'i'"), "integer");
        EXPECT_EQ(db.fetchText("SELECT typeof(value) FROM item_attribute WHERE key = 'd'"), "real");
        EXPECT_EQ(db.fetchText("SELECT typeof(value) FROM item_attribute WHERE key = 't'"), "text");
    });
}

TEST(MediaStore, ReadOnlyFormDoesNotMigrate)
{
    TemporaryFolder folder;
    const auto path = folder / "library.sqlite";
    writeVersion1Store(path);
    auto store = MediaStore::openReadOnly(path.string());
    EXPECT_EQ(store->appliedMigrationCount(), 1);
    EXPECT_THROW(
        store->writer().write([](DatabaseConnection& db) { db.execute("DELETE FROM media_item"); }), SQLite::Exception);
}

struct BadStoreCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    StoreError::Cause cause;
};

TEST(MediaStore, BadFilesFailWithTheirCauseAndStayUntouched)
{
    const BadStoreCase cases[] = {
        {"text file", [](const auto& path) { test::writeFile(path, std::string(8192, 'x')); },
            StoreError::Cause::notADatabase},
        {"damaged schema page",
            [](const auto& path) {
                writeVersion1Store(path);
                std::string bytes = test::readFile(path);
                // Keep the header, scribble over the first page's cell area that holds the schema.
                for (std::size_t i = 100; i < 4096 && i < bytes.size(); ++i) {
                    bytes[i] = static_cast<char>(0xA5);
                }
                test::writeFile(path, bytes);
            },
            StoreError::Cause::corrupt},
        {"newer schema",
            [](const auto& path) {
                writeVersion1Store(path);
                DatabaseConnection db(path.string(), SQLite::OPEN_READWRITE);
                db.execute("INSERT INTO corvel_migration VALUES ('v2'), ('v4')");
            },
            StoreError::Cause::newerSchema},
    };
    for (const BadStoreCase& c : cases) {
        TemporaryFolder folder;
        const auto path = folder / "library.sqlite";
        c.make(path);
        const std::string before = test::readFile(path);
        try {
            MediaStore::open(path.string());
            ADD_FAILURE() << c.name << ": opened";
        } catch (const StoreError& error) {
            EXPECT_EQ(error.cause(), c.cause) << c.name << ": " << error.what();
            EXPECT_EQ(error.path(), path.string()) << c.name;
            EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos) << c.name;
        }
        EXPECT_EQ(test::readFile(path), before) << c.name;
        EXPECT_FALSE(std::filesystem::exists(path.string() + "-wal")) << c.name;
    }
}

TEST(MediaStore, UncreatableFolderIsCannotOpen)
{
    TemporaryFolder folder;
    test::writeFile(folder / "file", "x");
    try {
        MediaStore::open((folder / "file" / "library.sqlite").string());
        ADD_FAILURE() << "opened";
    } catch (const StoreError& error) {
        EXPECT_EQ(error.cause(), StoreError::Cause::cannotOpen);
    }
}

} // namespace
} // namespace corvel
