#pragma once

namespace corvel {

class MediaStore;

/// The store's share of the settings screen's full reset.
namespace AppReset {

/// Deletes every source with everything it holds in one transaction, then compacts the store file.
/// Throws the store's error unchanged when either step fails.
void clearStore(MediaStore& store);

} // namespace AppReset

} // namespace corvel
