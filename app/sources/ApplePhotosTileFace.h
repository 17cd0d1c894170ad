#pragma once

#include <QString>

#include "library/SourceState.h"
#include "readers/photos/PhotoLibrary.h"
#include "sources/TileFace.h"

namespace corvel {

class ApplePhotosCoordinator;
class Library;

/// What the Apple Photos tile is drawn from.
struct ApplePhotosTileInput {
    SourceState source = SourceState::fresh(SourceKind::applePhotos);
    HeaderPass headerPass;
    PhotoLibrary::Access access = PhotoLibrary::Access::notDetermined;
    bool readingICloudDetails = false;
    /// A scanned library that Corvel may not read now.
    bool lacksAccess = false;
    /// Camera details of photos only in iCloud can be read from the Photos library's database.
    bool canAddICloudDetails = false;

    static ApplePhotosTileInput of(const Library& library, const ApplePhotosCoordinator& applePhotos);
};

/// The faces of the Apple Photos tile, first match: scanning, failed first scan, not connected,
/// lacking access, reading iCloud details, reading cameras, cameras paused, mostly in iCloud,
/// scanned.
TileFace applePhotosTileFace(const ApplePhotosTileInput& input);

/// The "Add iCloud details" button, with its tooltip and identifier.
TileFaceButton addICloudDetailsButton();

} // namespace corvel
