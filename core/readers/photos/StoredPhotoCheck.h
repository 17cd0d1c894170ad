#pragma once

#include <cstdint>

#include "store/MediaItem.h"

namespace corvel {

class DatabaseConnection;

/// Tells, inside a write transaction, whether a stored Apple Photos item is still the one a pass
/// read earlier. A rescan deletes and rebuilds items, and the other pass may have filled one in
/// meanwhile; either shows in the row's presence, kind, header state or modification text.
struct StoredPhotoCheck {
    /// Whether the source still holds `asRead` as it was read.
    static bool isUnchanged(DatabaseConnection& db, std::int64_t sourceId, const MediaItem& asRead);
};

} // namespace corvel
