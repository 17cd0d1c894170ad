#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tiles/TilePhotoCandidate.h"

namespace corvel {

class MediaStore;

/// The steps of one pick that read: the candidates from the store, and the thumbnails of the
/// chosen slots. Synchronous; holds the calling thread.
namespace TilePhotoPicker {

using ImageData = std::vector<std::uint8_t>;
/// Turns one candidate into JPEG data, or nothing when it cannot be read.
using Loader = std::function<std::optional<ImageData>(const TilePhotoCandidate&)>;
/// Whether the pick has been told to stop.
using StopProbe = std::function<bool()>;

/// The query behind `candidates`: photos of the source (bound as its only parameter) that were not
/// rejected, are not screenshots by name, and are not PNG files without a camera make.
extern const char* const candidateQuery;

/// Every qualifying photo of the source, in the order the store yields them. Throws what the
/// store's read throws.
std::vector<TilePhotoCandidate> candidates(const MediaStore& store, std::int64_t sourceId);

/// At most one image per slot, in slot order: each slot's candidates are tried in order until one
/// loads. `stop` is asked before every load; once it answers true, what was read so far is
/// returned.
std::vector<ImageData> readThumbnails(
    const std::vector<TilePhotoSlot>& slots, const StopProbe& stop, const Loader& load);

} // namespace TilePhotoPicker

} // namespace corvel
