#pragma once

namespace corvel {

class MediaStore;

/// The store's share of the settings screen's full reset.
namespace AppReset {

/// Makes sure that no other program reads the store, then deletes every source with everything it
/// holds in one transaction, compacts the store and writes its log back, so that nothing removed is
/// left in the store's files on disk. Throws `AppResetError`, which tells whether anything was
/// removed and why it stopped.
void clearStore(MediaStore& store);

} // namespace AppReset

} // namespace corvel
