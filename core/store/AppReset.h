#pragma once

namespace corvel {

class Defaults;
class MediaStore;
class TilePhotoFiles;

/// The full reset of the settings screen: tile photos, every source with everything it holds, the
/// compaction of the store file and every stored choice.
namespace AppReset {

/// Removes the tile photos (when given; this step cannot fail), then `clearStore`, then every key
/// of `defaults`. Stops at the first store step that throws and throws its error unchanged: the
/// defaults are then untouched.
void reset(MediaStore& store, Defaults& defaults, const TilePhotoFiles* tilePhotos);

/// Deletes every source in one transaction, then compacts the store file.
void clearStore(MediaStore& store);

} // namespace AppReset

} // namespace corvel
