#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/MediaItem.h"

namespace corvel {

/// The items a folder's last scan stored, by source item id in canonical form (see
/// `FolderPathText::canonical`): each with its stamp and, when the source was given items whole,
/// the item. A scan looks them up in the order of its groups, which is the order they are kept in.
class FolderPrevious {
public:
    struct Stored {
        std::string sourceItemId;
        /// The item's "folder.stamp" when it is a text.
        std::optional<std::string> stamp;
        // Kept apart, so that a list of stamps alone stays small.
        std::unique_ptr<MediaItem> item;
        bool handedOn = false;
    };

    /// Makes room for `count` stored items.
    void reserve(std::size_t count) { m_entries.reserve(count); }
    /// Adds a stored item; call `seal` once all are added.
    void add(Stored stored);
    /// Orders what was added by canonical id; of two with one id, the one added first stays.
    void seal();

    /// The stored item whose canonical id is that of `sourceItemId`, or null.
    Stored* find(std::string_view sourceItemId);

    bool empty() const noexcept { return m_entries.empty(); }

private:
    struct Entry {
        // The canonical id, kept apart only when it differs from the id itself.
        std::string composed;
        Stored stored;

        std::string_view key() const { return composed.empty() ? stored.sourceItemId : composed; }
    };

    std::vector<Entry> m_entries;
    std::size_t m_next = 0;
};

} // namespace corvel
