#include "store/AppReset.h"

#include "platform/DatabaseConnection.h"
#include "store/MediaStore.h"

namespace corvel::AppReset {

void clearStore(MediaStore& store)
{
    store.writer().write([](DatabaseConnection& db) { db.execute("DELETE FROM source"); });
    // SQLite refuses to compact inside a transaction.
    store.writer().writeWithoutTransaction([](DatabaseConnection& db) { db.execute("VACUUM"); });
}

} // namespace corvel::AppReset
