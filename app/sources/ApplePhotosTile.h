#pragma once

#include "sources/FacedTile.h"

namespace corvel {

/// The tile of the Apple Photos library, always number 02: which of its reading steps runs, how far
/// its camera details reach, and the next sensible action.
class ApplePhotosTile : public FacedTile {
    Q_OBJECT

public:
    ApplePhotosTile(Library& library, ApplePhotosCoordinator& applePhotos, TileEnvironment& environment,
        OpenStatistics openStatistics, QWidget* parent = nullptr);

protected:
    void run(TileCommand command) override;
    void refresh() override;

private:
    OpenStatistics m_openStatistics;
};

} // namespace corvel
