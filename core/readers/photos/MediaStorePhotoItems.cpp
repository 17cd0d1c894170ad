/*
 * Reads go straight to the store, while a write-back compares its items with the database and
 * writes those that pass within one write transaction, so nothing can change between the check and
 * the write.
 */
#include "readers/photos/MediaStorePhotoItems.h"

#include "platform/DatabaseConnection.h"
#include "readers/photos/StoredPhotoCheck.h"
#include "store/MediaStore.h"

namespace corvel {

std::vector<MediaItem> MediaStorePhotoItems::readItems(std::int64_t sourceId)
{
    return m_store.items(sourceId);
}

std::int64_t MediaStorePhotoItems::replaceUnchanged(std::int64_t sourceId, const std::vector<ItemUpdate>& updates)
{
    // An empty batch returns here, so no write transaction is opened for it.
    if (updates.empty()) {
        return 0;
    }
    return m_store.writer().write([&](DatabaseConnection& db) {
        std::vector<MediaItem> current;
        current.reserve(updates.size());
        for (const ItemUpdate& update : updates) {
            if (StoredPhotoCheck::isUnchanged(db, sourceId, update.stored)) {
                current.push_back(update.updated);
            }
        }
        MediaStore::writeItems(db, current, sourceId);
        return static_cast<std::int64_t>(current.size());
    });
}

} // namespace corvel
