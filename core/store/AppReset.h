#pragma once

namespace corvel {

class MediaStore;

/// The store's share of the settings screen's full reset.
namespace AppReset {

/// Deletes every source with everything it holds in one transaction, then compacts the store and
/// writes its log back, so that nothing removed is left in the store's files on disk.
/// Throws the store's error unchanged when any step fails.
void clearStore(MediaStore& store);

} // namespace AppReset

} // namespace corvel
