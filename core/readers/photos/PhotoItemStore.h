#pragma once

#include <cstdint>
#include <vector>

#include "store/MediaItem.h"

namespace corvel {

/// A stored item as a pass read it, and the copy that is to replace it.
struct ItemUpdate {
    MediaItem stored;
    MediaItem updated;
};

/// What the Apple Photos passes need of the store: the source's items, and a write-back that never
/// brings back an item a rescan removed meanwhile nor overwrites one it rebuilt.
class PhotoItemStore {
public:
    virtual ~PhotoItemStore() = default;

    /// Every item of the source with its attributes, ordered by source item id, in one read.
    virtual std::vector<MediaItem> readItems(std::int64_t sourceId) = 0;

    /// In one write transaction, replaces each update's stored item by its updated copy when the
    /// store still holds that item as it was read; the others are left alone. Returns the number of
    /// items replaced.
    virtual std::int64_t replaceUnchanged(std::int64_t sourceId, const std::vector<ItemUpdate>& updates) = 0;
};

} // namespace corvel
