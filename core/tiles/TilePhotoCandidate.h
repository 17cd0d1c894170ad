#pragma once

#include <optional>
#include <string>
#include <vector>

namespace corvel {

/// One stored photo that may appear on its source's tile.
struct TilePhotoCandidate {
    /// The item's id within its source: a Photos identifier, a catalogue document id, or a path
    /// relative to the folder.
    std::string sourceItemId;
    /// The capture date text as stored; absent when the store holds none.
    std::optional<std::string> captureDate;
    /// Rated 4 or more, or picked.
    bool isMarked = false;
    /// For a RAW file with a JPEG twin, the twin's path relative to the folder.
    std::optional<std::string> twin;

    friend bool operator==(const TilePhotoCandidate&, const TilePhotoCandidate&) = default;
};

/// The photos of one place in a stack: the preferred one first, then its alternates in the order
/// in which they are tried.
using TilePhotoSlot = std::vector<TilePhotoCandidate>;

} // namespace corvel
