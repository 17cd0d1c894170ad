#include "store/AppReset.h"

#include "platform/DatabaseConnection.h"
#include "store/AppResetError.h"
#include "store/MediaStore.h"

#include <SQLiteCpp/Exception.h>

namespace corvel::AppReset {

namespace {

template <typename Step> void runStep(AppResetError::Stage stage, Step&& step)
{
    try {
        step();
    } catch (const SQLite::Exception& error) {
        throw AppResetError(stage, AppResetError::causeOf(error.getErrorCode()), error.what());
    }
}

/// Whether the store can be cleared before anything is removed: the log can be written back only
/// while no other program reads the store. A reader that began on an empty log reads the file
/// itself and holds up only a log that has something to write back, so the store's version is
/// written once first.
void ensureClearable(DatabaseConnection& db)
{
    const std::int64_t version = db.fetchInt("PRAGMA user_version").value_or(0);
    db.execute("PRAGMA user_version = " + std::to_string(version));
    db.writeBackLog();
}

/// Deletes every source with everything stored for it. Whatever the deleted rows held is
/// overwritten in the pages that held them, so that once the log is written back it is gone from
/// the disk, compacted or not.
void removeSources(DatabaseConnection& db)
{
    db.execute("PRAGMA secure_delete = ON");
    try {
        db.inTransaction([&] { db.execute("DELETE FROM source"); });
    } catch (...) {
        db.execute("PRAGMA secure_delete = OFF");
        throw;
    }
    db.execute("PRAGMA secure_delete = OFF");
}

} // namespace

void clearStore(MediaStore& store)
{
    // Every read of the store's own ends first and none starts meanwhile: none may hold up the
    // write-back, nor need a page of the log once it is emptied.
    store.writer().barrierWriteWithoutTransaction([](DatabaseConnection& db) {
        runStep(AppResetError::Stage::nothingRemoved, [&] {
            ensureClearable(db);
            removeSources(db);
        });
        // A quit, closing nothing, never writes the log back: it is written back now, so that the
        // removed data leave the disk with the reset; when that fails, the next open does it.
        runStep(AppResetError::Stage::removedNotCleared, [&] {
            try {
                // SQLite refuses to compact inside a transaction.
                db.execute("VACUUM");
            } catch (const SQLite::Exception&) {
                db.writeBackLog();
                throw;
            }
            db.writeBackLog();
        });
    });
}

} // namespace corvel::AppReset
