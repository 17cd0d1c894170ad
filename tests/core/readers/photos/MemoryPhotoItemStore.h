#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include "readers/photos/PhotoItemStore.h"

namespace corvel::test {

/// The stored items of one source in memory, with the write-back rule of the real store: an item
/// is replaced only while it is stored exactly as it was read.
class MemoryPhotoItemStore final : public PhotoItemStore {
public:
    std::vector<MediaItem> readItems(std::int64_t) override
    {
        std::vector<MediaItem> sorted = items;
        std::sort(sorted.begin(), sorted.end(),
            [](const MediaItem& a, const MediaItem& b) { return a.sourceItemId < b.sourceItemId; });
        return sorted;
    }

    std::int64_t replaceUnchanged(std::int64_t, const std::vector<ItemUpdate>& updates) override
    {
        if (beforeWrite) {
            beforeWrite(*this);
        }
        chunkSizes.push_back(updates.size());
        std::int64_t replaced = 0;
        for (const ItemUpdate& update : updates) {
            const auto found = std::find_if(items.begin(), items.end(),
                [&](const MediaItem& item) { return item.sourceItemId == update.stored.sourceItemId; });
            if (found != items.end() && *found == update.stored) {
                *found = update.updated;
                ++replaced;
            }
        }
        return replaced;
    }

    const MediaItem* find(const std::string& id) const
    {
        const auto found
            = std::find_if(items.begin(), items.end(), [&](const MediaItem& item) { return item.sourceItemId == id; });
        return found == items.end() ? nullptr : &*found;
    }

    std::vector<MediaItem> items;
    std::vector<std::size_t> chunkSizes;
    /// Runs inside each write-back before anything is replaced: a rescan that came in between.
    std::function<void(MemoryPhotoItemStore&)> beforeWrite;
};

} // namespace corvel::test
