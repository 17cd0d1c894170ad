#pragma once

#include <functional>
#include <string>

#include "sources/TileFace.h"

namespace corvel {

class ApplePhotosCoordinator;
class Library;

namespace TileCommands {

/// Carries out a tile's command on the library, or on the Apple Photos work, for the source
/// `sourceId`; `open` opens the source's statistics.
void run(Library& library, ApplePhotosCoordinator& applePhotos, TileCommand command, const std::string& sourceId,
    const std::function<void()>& open);

} // namespace TileCommands

} // namespace corvel
