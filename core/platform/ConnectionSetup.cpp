#include "platform/ConnectionSetup.h"

#include "platform/DatabaseConnection.h"

#include <sqlite3.h>

namespace corvel {

namespace {

// Long enough to ride out a checkpoint or another process's short write, short enough that a
// stuck peer surfaces as an error.
constexpr int busyTimeoutMilliseconds = 5000;

} // namespace

std::unique_ptr<DatabaseConnection> openConfiguredConnection(
    const std::string& path, int openFlags, const DatabaseConfiguration& configuration)
{
    auto db = std::make_unique<DatabaseConnection>(path, openFlags);
    sqlite3_busy_timeout(db->handle(), busyTimeoutMilliseconds);
    // The last connection to close would checkpoint the write-ahead log and sync the database
    // twice, which on a busy disk holds a quit up for a noticeable time. The log is complete and
    // synced as it is; the next open, or the next large enough write, checkpoints it instead.
    sqlite3_db_config(db->handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    db->execute(configuration.foreignKeysEnabled ? "PRAGMA foreign_keys = ON" : "PRAGMA foreign_keys = OFF");
    if (configuration.prepareConnection) {
        configuration.prepareConnection(*db);
    }
    return db;
}

void runInReadTransaction(DatabaseConnection& db, const std::function<void(DatabaseConnection&)>& work)
{
    db.execute("BEGIN DEFERRED");
    try {
        work(db);
    } catch (...) {
        db.rollbackQuietly();
        throw;
    }
    // A read transaction has nothing to keep; ending it with a rollback cannot fail on a write.
    db.rollbackQuietly();
}

} // namespace corvel
