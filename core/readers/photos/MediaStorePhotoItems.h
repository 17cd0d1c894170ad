#pragma once

#include "readers/photos/PhotoItemStore.h"

namespace corvel {

class MediaStore;

/// The Apple Photos passes' view of the store. Each write-back re-reads its items inside its own
/// write transaction and skips those that a rescan or the other pass changed since they were read.
class MediaStorePhotoItems final : public PhotoItemStore {
public:
    explicit MediaStorePhotoItems(MediaStore& store) : m_store(store) { }

    std::vector<MediaItem> readItems(std::int64_t sourceId) override;
    std::int64_t replaceUnchanged(std::int64_t sourceId, const std::vector<ItemUpdate>& updates) override;

private:
    MediaStore& m_store;
};

} // namespace corvel
