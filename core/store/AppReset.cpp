#include "store/AppReset.h"

#include "platform/DatabaseConnection.h"
#include "platform/Defaults.h"
#include "store/MediaStore.h"
#include "tiles/TilePhotoFiles.h"

namespace corvel::AppReset {

void reset(MediaStore& store, Defaults& defaults, const TilePhotoFiles* tilePhotos)
{
    if (tilePhotos != nullptr) {
        tilePhotos->removeAll();
    }
    clearStore(store);
    defaults.removeAll();
}

void clearStore(MediaStore& store)
{
    store.writer().write([](DatabaseConnection& db) { db.execute("DELETE FROM source"); });
    // SQLite refuses to compact inside a transaction.
    store.writer().writeWithoutTransaction([](DatabaseConnection& db) { db.execute("VACUUM"); });
}

} // namespace corvel::AppReset
