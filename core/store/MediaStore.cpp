#include "store/MediaStore.h"

#include "platform/DatabaseConnection.h"
#include "platform/DatabasePool.h"
#include "platform/DatabaseQueue.h"
#include "platform/SystemLog.h"
#include "store/StoreError.h"
#include "store/StoreSchema.h"
#include "vocabulary/CleanUpFunctions.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <filesystem>

namespace corvel {

namespace {

DatabaseConfiguration storeConfiguration(bool readOnly = false)
{
    DatabaseConfiguration configuration;
    configuration.foreignKeysEnabled = true;
    configuration.readOnly = readOnly;
    configuration.prepareConnection = &MediaStore::prepareConnection;
    return configuration;
}

// The rows the back-fill fills: no month stored, yet one derivable from the capture date.
std::string missingMonthCondition()
{
    return "capture_month IS NULL AND (" + MediaStore::captureMonthExpression("capture_date") + ") IS NOT NULL";
}

void migrateVersion2(DatabaseConnection& db)
{
    db.execute("ALTER TABLE media_item ADD COLUMN capture_month TEXT;\nUPDATE media_item SET capture_month = "
               + MediaStore::captureMonthExpression("capture_date")
               + ";\nCREATE INDEX media_item_month ON media_item(source_id, media_kind, capture_month);");
}

// Each item's fingerprint, so that a rescan can leave unchanged items in place. Items stored before
// have none and are written anew by their next import. The index holds all a rescan looks at, so
// that it reads a source's ids and fingerprints without visiting the item rows.
void migrateVersion3(DatabaseConnection& db)
{
    db.execute("ALTER TABLE media_item ADD COLUMN content_digest BLOB;\n"
               "CREATE INDEX media_item_digest ON media_item(source_id, source_item_id, content_digest);");
}

// The version of the readers' rules that wrote each source's items (see ReaderRules). Sources stored
// before it was kept get 0, so that their next scan reads everything again.
void migrateVersion4(DatabaseConnection& db)
{
    db.execute("ALTER TABLE source ADD COLUMN rules_version INTEGER NOT NULL DEFAULT 0");
}

// Fills the months that stores of earlier versions left missing.
void migrateVersion5(DatabaseConnection& db)
{
    MediaStore::backfillCaptureMonth(db);
}

// Every open looks for items whose month is missing but derivable. This index holds exactly those
// (normally none), so that the look costs nothing on a large store. Its condition is the
// back-fill's own, term for term: SQLite uses a partial index only for a query whose WHERE
// contains the index's terms.
void migrateVersion6(DatabaseConnection& db)
{
    db.execute("CREATE INDEX media_item_missing_month ON media_item(capture_date) WHERE " + missingMonthCondition());
}

DatabaseMigrator makeMigrator()
{
    DatabaseMigrator migrator;
    migrator.registerMigration("v1", [](DatabaseConnection& db) { db.execute(StoreSchema::version1); });
    migrator.registerMigration("v2", migrateVersion2);
    migrator.registerMigration("v3", migrateVersion3);
    migrator.registerMigration("v4", migrateVersion4);
    migrator.registerMigration("v5", migrateVersion5);
    migrator.registerMigration("v6", migrateVersion6);
    return migrator;
}

StoreError::Cause causeOf(const SQLite::Exception& error, StoreError::Cause fallback)
{
    switch (error.getErrorCode()) {
    case SQLITE_NOTADB:
        return StoreError::Cause::notADatabase;
    case SQLITE_CORRUPT:
        return StoreError::Cause::corrupt;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
        return StoreError::Cause::cannotOpen;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return StoreError::Cause::busy;
    case SQLITE_FULL:
        return StoreError::Cause::diskFull;
    default:
        return fallback;
    }
}

// Looks at an existing file before anything may write to it: a file that is not a store of ours,
// or that a newer version migrated, must come out of a failed open untouched.
void probeExistingFile(const std::string& path)
{
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        return;
    }
    if (std::filesystem::is_directory(path, ec)) {
        throw StoreError(StoreError::Cause::cannotOpen, path, "the path is a folder");
    }
    try {
        DatabaseConnection probe(path, SQLite::OPEN_READWRITE);
        probe.fetchInt("SELECT count(*) FROM sqlite_master");
        const std::vector<std::string> unknown = MediaStore::migrator().unknownIdentifiers(probe);
        if (!unknown.empty()) {
            throw StoreError(StoreError::Cause::newerSchema, path, "unknown schema version " + unknown.front());
        }
    } catch (const SQLite::Exception& error) {
        throw StoreError(causeOf(error, StoreError::Cause::cannotOpen), path, error.what());
    }
}

std::unique_ptr<MediaStore> openProbed(const std::string& path)
{
    std::unique_ptr<DatabaseWriter> pool;
    try {
        pool = std::make_unique<DatabasePool>(path, storeConfiguration());
    } catch (const SQLite::Exception& error) {
        throw StoreError(causeOf(error, StoreError::Cause::cannotOpen), path, error.what());
    }
    try {
        return std::make_unique<MediaStore>(std::move(pool));
    } catch (const SQLite::Exception& error) {
        throw StoreError(causeOf(error, StoreError::Cause::migrationFailed), path, error.what());
    }
}

// A store that could not be made must not be left behind half made: an empty file would later
// open as a store without tables.
void removeCreatedFiles(const std::string& path)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::error_code ignored;
        std::filesystem::remove(path + suffix, ignored);
    }
}

} // namespace

MediaStore::MediaStore(std::unique_ptr<DatabaseWriter> writer) : m_writer(std::move(writer))
{
    migrator().migrate(*m_writer);
    m_writer->write([](DatabaseConnection& db) { backfillCaptureMonth(db); });
    writeBackLog();
}

// A reset whose write-back failed, as while another program read the store, left what it removed in
// the store's files; it leaves them here. A store still read elsewhere opens all the same.
void MediaStore::writeBackLog()
{
    try {
        m_writer->writeWithoutTransaction([](DatabaseConnection& db) { db.writeBackLog(); });
    } catch (const SQLite::Exception& error) {
        SystemLog::errorLine("store", std::string("the store's log could not be written back into its file: ")
                                          + error.what() + "; it is tried again at the next start");
    }
}

MediaStore::MediaStore(std::unique_ptr<DatabaseWriter> writer, ReadOnlyTag) : m_writer(std::move(writer))
{ }

MediaStore::~MediaStore() = default;

std::unique_ptr<MediaStore> MediaStore::open(const std::string& path)
{
    std::error_code ec;
    const bool existed = std::filesystem::exists(std::filesystem::symlink_status(path, ec));
    probeExistingFile(path);
    try {
        return openProbed(path);
    } catch (const StoreError&) {
        if (!existed) {
            removeCreatedFiles(path);
        }
        throw;
    }
}

std::unique_ptr<MediaStore> MediaStore::openInMemory()
{
    return std::make_unique<MediaStore>(std::make_unique<DatabaseQueue>(":memory:", storeConfiguration()));
}

std::unique_ptr<MediaStore> MediaStore::openReadOnly(const std::string& path)
{
    try {
        auto queue = std::make_unique<DatabaseQueue>(path, storeConfiguration(true));
        return std::unique_ptr<MediaStore>(new MediaStore(std::move(queue), ReadOnlyTag{}));
    } catch (const SQLite::Exception& error) {
        throw StoreError(causeOf(error, StoreError::Cause::cannotOpen), path, error.what());
    }
}

void MediaStore::prepareConnection(DatabaseConnection& db)
{
    CleanUpFunctions::registerFunctions(db);
}

int MediaStore::appliedMigrationCount() const
{
    return m_writer->read(
        [](DatabaseConnection& db) { return static_cast<int>(DatabaseMigrator::appliedIdentifiers(db).size()); });
}

const DatabaseMigrator& MediaStore::migrator()
{
    static const DatabaseMigrator instance = makeMigrator();
    return instance;
}

std::string MediaStore::captureMonthExpression(std::string_view column)
{
    const std::string c(column);
    return "CASE WHEN substr(" + c + ", 1, 4) GLOB '[0-9][0-9][0-9][0-9]' AND CAST(substr(" + c
           + ", 1, 4) AS INTEGER) >= 1975\n     THEN substr(" + c + ", 1, 4) || '-' ||\n          CASE WHEN substr(" + c
           + ", 6, 2) GLOB '[0-1][0-9]' AND substr(" + c + ", 6, 2) BETWEEN '01' AND '12'\n               THEN substr("
           + c + ", 6, 2) ELSE '01' END END";
}

void MediaStore::backfillCaptureMonth(DatabaseConnection& db)
{
    db.run("UPDATE media_item SET capture_month = " + captureMonthExpression("capture_date") + "\nWHERE "
           + missingMonthCondition());
}

} // namespace corvel
