#include "store/AppReset.h"

#include "platform/DatabaseConnection.h"
#include "store/MediaStore.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

namespace corvel::AppReset {

void clearStore(MediaStore& store)
{
    store.writer().write([](DatabaseConnection& db) { db.execute("DELETE FROM source"); });
    // SQLite refuses to compact inside a transaction.
    store.writer().writeWithoutTransaction([](DatabaseConnection& db) { db.execute("VACUUM"); });
    // The compacted store is written into the write-ahead log, and the old one stays in the main
    // file until the log is written back, which a quit, closing nothing, never does: written back
    // and emptied now, the removed data leave the disk with the reset. Every read is let finish
    // first, as none may still need a page of the log.
    store.writer().barrierWriteWithoutTransaction([](DatabaseConnection& db) {
        const int result
            = sqlite3_wal_checkpoint_v2(db.handle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        if (result != SQLITE_OK) {
            throw SQLite::Exception(db.handle(), result);
        }
    });
}

} // namespace corvel::AppReset
