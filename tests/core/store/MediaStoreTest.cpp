/*
 * Tests how a store file is opened: a new schema, upgrades from earlier versions, months filled in
 * where they are missing, and the cause reported when opening fails. Files are prepared through a
 * plain connection that bypasses the store, and that connection is closed before the store opens
 * the file. Results are then read back through the store's writer. Two in-memory tests cover rules
 * of the schema itself, cascading deletes and the storage class of attribute values. The last
 * tests put the store on a full disk and behind another connection's write lock.
 */
#include "store/MediaStore.h"
#include "platform/DatabaseConnection.h"
#include "platform/DatabaseMigrator.h"
#include "platform/DatabaseQueue.h"
#include "store/ReaderRules.h"
#include "store/StoreError.h"
#include "store/StoreSchema.h"
#include "support/TemporaryFolder.h"

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <sqlite3.h>

namespace corvel {
namespace {

using test::TemporaryFolder;

// SQLite's own objects, such as the automatic indexes behind primary keys and unique constraints,
// have names that start with sqlite_. Leaving them out lets the expected sets hold just the names
// the schema gives.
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
    // The connection closes when the function returns, so the caller can open, read or overwrite
    // the file with no other connection on it.
    DatabaseConnection db(path.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.execute(StoreSchema::version1);
    // The migration record is written by hand because the migrator does not run here. The three
    // items cover a date that yields a month, the date 1970-01-01, for which none is expected, and
    // no date at all.
    db.execute("CREATE TABLE corvel_migration (identifier TEXT NOT NULL PRIMARY KEY);"
               "INSERT INTO corvel_migration VALUES ('v1');"
               "INSERT INTO source (id, kind, name, location) VALUES (1, 'folder', 'Trips', '/p/Trips');"
               "INSERT INTO media_item (source_id, source_item_id, media_kind, capture_date) VALUES"
               " (1, 'a', 'photo', '2024:05:17 10:00:00'), (1, 'b', 'photo', '1970-01-01'),"
               " (1, 'c', 'video', NULL);");
}

// In the order the migrations are applied. A new migration has to be added here and in the tests
// that expect a count of 6.
const std::vector<std::string> allMigrations{"v1", "v2", "v3", "v4", "v5", "v6"};

std::optional<std::string> monthOf(DatabaseConnection& db, const std::string& sourceItemId)
{
    return db.fetchText("SELECT capture_month FROM media_item WHERE source_item_id = ?", sourceItemId);
}

// Writes items as another program would: straight into the file, with no month.
void writeItemsWithoutMonth(const std::filesystem::path& path, const std::string& values)
{
    // Without the create flag a wrong path fails here instead of quietly making a new, empty
    // database.
    DatabaseConnection db(path.string(), SQLite::OPEN_READWRITE);
    // The values are pasted in as SQL, one bracketed group per row: source id, item id, kind,
    // date.
    db.execute("INSERT INTO media_item (source_id, source_item_id, media_kind, capture_date) VALUES " + values);
}

// How SQLite would run the month back-fill on this store.
std::string backfillPlan(DatabaseConnection& db)
{
    // SQLite uses a partial index only where the WHERE clause implies the index's own condition.
    // Taking the month expression from the store keeps this statement in step with it.
    const std::string month = MediaStore::captureMonthExpression("capture_date");
    // EXPLAIN QUERY PLAN only describes the update and does not run it, so this can be called
    // inside a read.
    SQLite::Statement& plan = db.cachedStatement("EXPLAIN QUERY PLAN UPDATE media_item SET capture_month = " + month
                                                 + "\nWHERE capture_month IS NULL AND (" + month + ") IS NOT NULL");
    std::string text;
    while (plan.executeStep()) {
        // Column 3 of a query plan row is the readable description, which names the index in use.
        text += plan.getColumn(3).getString() + "\n";
    }
    plan.reset();
    return text;
}

TEST(MediaStore, CreatesSchemaAndIndexes)
{
    TemporaryFolder folder;
    auto store = MediaStore::open((folder / "library.sqlite").string());
    // The count covers every migration, since a new file runs through all of them.
    EXPECT_EQ(store->appliedMigrationCount(), 6);
    store->writer().read([](DatabaseConnection& db) {
        EXPECT_EQ(namesOf(db, "table"), (std::set<std::string>{"source", "media_item", "album", "item_album",
                                            "item_keyword", "item_person", "item_attribute", "corvel_migration"}));
        EXPECT_EQ(namesOf(db, "index"), (std::set<std::string>{"item_album_album", "media_item_month",
                                            "media_item_digest", "media_item_missing_month"}));
        const auto columns = db.columnNames("media_item");
        ASSERT_EQ(columns.size(), 33U);
        EXPECT_EQ(columns.front(), "id");
        // With 33 columns the last index is 32, so capture_month is next to last and
        // content_digest last. Columns that a migration adds with ALTER TABLE go to the end of the
        // table.
        EXPECT_EQ(columns[31], "capture_month");
        EXPECT_EQ(columns.back(), "content_digest");
        EXPECT_EQ(db.fetchText("PRAGMA journal_mode"), "wal");
        // SQLite sets foreign key checks per connection, and without them the cascading deletes
        // would not happen. WAL mode, by contrast, is remembered in the file.
        EXPECT_EQ(db.fetchInt("PRAGMA foreign_keys"), 1);
    });
}

TEST(MediaStore, MigratesVersion1WithBackfill)
{
    TemporaryFolder folder;
    const auto path = folder / "library.sqlite";
    writeVersion1Store(path);

    auto store = MediaStore::open(path.string());
    EXPECT_EQ(store->appliedMigrationCount(), 6);
    store->writer().read([](DatabaseConnection& db) {
        EXPECT_EQ(monthOf(db, "a"), "2024-05");
        // 1970-01-01 is a well-formed date, yet it yields no month, just like the missing date of
        // item c.
        EXPECT_EQ(monthOf(db, "b"), std::nullopt);
        EXPECT_EQ(monthOf(db, "c"), std::nullopt);
        EXPECT_TRUE(namesOf(db, "index").count("media_item_month"));
        EXPECT_FALSE(ReaderRules::isCurrent(db, 1)) << "items of an earlier version are read again";
    });
}

// Rows another writer leaves without their month get it at the next open, also when no migration
// is left to run; rows whose date yields no month stay without one.
TEST(MediaStore, EveryOpenFillsMonthsAnotherWriterLeftMissing)
{
    TemporaryFolder folder;
    const auto path = folder / "library.sqlite";
    writeVersion1Store(path);
    // This open runs all migrations, and reset() closes the store. The open further down thus has
    // none left to run, so only a fill that happens at every open can give item d its month.
    MediaStore::open(path.string()).reset();
    writeItemsWithoutMonth(path, "(1, 'd', 'photo', '2023-02-03'), (1, 'e', 'photo', 'no date')");

    auto store = MediaStore::open(path.string());
    store->writer().read([](DatabaseConnection& db) {
        EXPECT_EQ(DatabaseMigrator::appliedIdentifiers(db), allMigrations);
        EXPECT_EQ(monthOf(db, "d"), "2023-02");
        EXPECT_EQ(monthOf(db, "e"), std::nullopt);
    });
}

struct EarlierVersionCase {
    const char* name;
    const char* undo; // turns a current store back into what that version left
};

// Stores the earlier versions left, each with an item whose month was never filled: the open
// brings them to the current schema and fills the month, and the back-fill of every later open
// looks only at the rows the partial index holds.
TEST(MediaStore, UpgradesStoresOfEarlierVersions)
{
    const EarlierVersionCase cases[] = {
        {"version 4",
            "DROP INDEX media_item_missing_month; DELETE FROM corvel_migration WHERE identifier IN ('v5', 'v6');"},
        {"version 5", "DROP INDEX media_item_missing_month; DELETE FROM corvel_migration WHERE identifier = 'v6';"},
    };
    for (const EarlierVersionCase& c : cases) {
        TemporaryFolder folder;
        const auto path = folder / "library.sqlite";
        // Starts from a complete current store, which the undo script then cuts back; the test
        // needs no copy of the old schemas.
        MediaStore::open(path.string()).reset();
        {
            // The inner block closes this connection before the next one opens the file.
            DatabaseConnection db(path.string(), SQLite::OPEN_READWRITE);
            db.execute(c.undo);
            db.execute("INSERT INTO source (id, kind, name, location) VALUES (1, 'folder', 'Trips', '/p/Trips')");
        }
        writeItemsWithoutMonth(path, "(1, 'a', 'photo', '2023-02-03'), (1, 'b', 'photo', 'no date')");

        auto store = MediaStore::open(path.string());
        store->writer().read([&](DatabaseConnection& db) {
            EXPECT_EQ(DatabaseMigrator::appliedIdentifiers(db), allMigrations) << c.name;
            EXPECT_EQ(monthOf(db, "a"), "2023-02") << c.name;
            EXPECT_EQ(monthOf(db, "b"), std::nullopt) << c.name;
            const std::string plan = backfillPlan(db);
            // Without the index the plan would name a scan of the whole table. The plan goes into
            // the message so that a failure shows what was chosen.
            EXPECT_NE(plan.find("USING INDEX media_item_missing_month"), std::string::npos) << c.name << ": " << plan;
        });
    }
}

TEST(MediaStore, DeletingASourceCascades)
{
    auto store = MediaStore::openInMemory();
    store->writer().write([](DatabaseConnection& db) {
        // One row in each table hangs on source 1. The item_album row depends on both the item and
        // the album, so the delete reaches it by two ways.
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
        // The same number as integer, real and text. A column with numeric affinity would store
        // 5.0 and '5' as the integer 5, so these checks fail if the value column is ever given
        // such a type.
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
    // A normal open would bring this file to 6 migrations; the read-only form leaves it at the one
    // it has.
    EXPECT_EQ(store->appliedMigrationCount(), 1);
    EXPECT_THROW(
        store->writer().write([](DatabaseConnection& db) { db.execute("DELETE FROM media_item"); }), SQLite::Exception);
}

struct BadStoreCase {
    const char* name;
    // Writes the bad file at the given path and must leave no connection open, because the file's
    // bytes are compared before and after the store tries it.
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
                    // The loop starts at 100 because a SQLite file begins with a header of 100
                    // bytes. With the header whole, the file still counts as a database, and the
                    // failure is corrupt, not notADatabase.
                    bytes[i] = static_cast<char>(0xA5);
                }
                test::writeFile(path, bytes);
            },
            StoreError::Cause::corrupt},
        {"newer schema",
            [](const auto& path) {
                writeVersion1Store(path);
                DatabaseConnection db(path.string(), SQLite::OPEN_READWRITE);
                // v2 is a known migration and v9 is not. One unknown identifier is enough for the
                // store to refuse the file.
                db.execute("INSERT INTO corvel_migration VALUES ('v2'), ('v9')");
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
        // The file must be judged before anything is written to it. Switching to WAL mode first
        // would already change bytes in the header, and running the known migrations first would
        // alter a newer store.
        EXPECT_EQ(test::readFile(path), before) << c.name;
        EXPECT_FALSE(std::filesystem::exists(path.string() + "-wal")) << c.name;
    }
}

TEST(MediaStore, UncreatableFolderIsCannotOpen)
{
    TemporaryFolder folder;
    // A regular file stands where the parent folder should be, so that folder cannot be created
    // and no database can be opened below it.
    test::writeFile(folder / "file", "x");
    try {
        MediaStore::open((folder / "file" / "library.sqlite").string());
        ADD_FAILURE() << "opened";
    } catch (const StoreError& error) {
        EXPECT_EQ(error.cause(), StoreError::Cause::cannotOpen);
    }
}

// While alive, every database file opened is on a disk with no room left: SQLite's own file layer
// is wrapped so that each write fails the way it fails when the system reports a full disk.
class FullDisk {
public:
    // Copies the default file layer and replaces only its name and its open function, so deleting
    // files, locking paths and the rest still go to the real code. Registering with 1 makes the
    // copy the default, which is how it reaches connections that name no file layer.
    FullDisk()
    {
        s_real = sqlite3_vfs_find(nullptr);
        m_vfs = *s_real;
        // This link belongs to SQLite's list of registered layers; the copied value would point
        // into that list.
        m_vfs.pNext = nullptr;
        m_vfs.zName = "corvel-full-disk";
        m_vfs.xOpen = &FullDisk::open;
        sqlite3_vfs_register(&m_vfs, 1);
    }
    // SQLite keeps the address of m_vfs while it is registered, so the object must stay in one
    // place.
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    // Every database opened in the meantime must be closed by now, because an open one still
    // refers to m_vfs.
    ~FullDisk() { sqlite3_vfs_unregister(&m_vfs); }

private:
    static int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
    {
        // The real layer is passed as the first argument, not the wrapper, so its open function
        // works on its own data.
        const int result = s_real->xOpen(s_real, name, file, flags, outFlags);
        if (result == SQLITE_OK && file->pMethods != nullptr) {
            // The method table is shared by the files of the real layer, so a copy is changed and
            // the file is pointed to that copy.
            s_methods = *file->pMethods;
            // Only writes fail. Opening, creating and reading still work, so an empty file can
            // appear on disk before the first error, and the store has to remove it again.
            s_methods.xWrite = [](sqlite3_file*, const void*, int, sqlite3_int64) { return SQLITE_FULL; };
            file->pMethods = &s_methods;
        }
        return result;
    }

    // SQLite calls open as a plain function without an object, so what it needs is static. One
    // FullDisk at a time is therefore the limit.
    static inline sqlite3_vfs* s_real = nullptr;
    static inline sqlite3_io_methods s_methods{};
    sqlite3_vfs m_vfs{};
};

// SQLite remembers the files that failed this way for the rest of the process, so the full disk
// lives in a child process of its own.
TEST(MediaStore, ANewStoreOnAFullDiskFailsAndLeavesNoFile)
{
    TemporaryFolder folder;
    const auto path = folder / "library.sqlite";
    // The child process reports through its exit code alone: 0 if the cause was diskFull and the
    // folder is empty, 1 otherwise, also when the open succeeds and the cause stays unset. The
    // inner block takes the full disk away before that check.
    EXPECT_EXIT(
        {
            std::optional<StoreError::Cause> cause;
            {
                const FullDisk full;
                try {
                    MediaStore::open(path.string());
                } catch (const StoreError& error) {
                    cause = error.cause();
                }
            }
            std::exit(cause == StoreError::Cause::diskFull && std::filesystem::is_empty(folder.path()) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // The child leaves through std::exit, which does not destroy its local objects, so it does not
    // remove the folder that the parent looks at here.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    EXPECT_STREQ(StoreError::describe(StoreError::Cause::diskFull), "the disk is full");
}

// Another process in the middle of an import holds the write lock for longer than the store
// waits for it.
TEST(MediaStore, AStoreThatAnotherProcessIsWritingIsBusy)
{
    TemporaryFolder folder;
    const auto path = folder / "library.sqlite";
    // Brings the store up to date first. The failure below therefore shows that even an open with
    // no migration left to run needs the write lock.
    MediaStore::open(path.string()).reset();
    SQLite::Database other(path.string(), SQLite::OPEN_READWRITE);
    // IMMEDIATE takes the write lock at once; a plain BEGIN would not take it until the first
    // write, and the open below would go through.
    other.exec("BEGIN IMMEDIATE");
    try {
        MediaStore::open(path.string());
        ADD_FAILURE() << "opened";
    } catch (const StoreError& error) {
        EXPECT_EQ(error.cause(), StoreError::Cause::busy) << error.what();
        EXPECT_STREQ(StoreError::describe(error.cause()), "another copy of Corvel is writing the store");
    }
    other.exec("ROLLBACK");
    // Busy is a passing state: once the lock is gone, the same file opens as usual.
    EXPECT_NO_THROW(MediaStore::open(path.string()));
}

} // namespace
} // namespace corvel
