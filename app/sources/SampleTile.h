#pragma once

#include "sources/FacedTile.h"

namespace corvel {

/// The sample library's tile while it is being made and once it is: invented photos, never a photo
/// stack.
class SampleTile : public FacedTile {
    Q_OBJECT

public:
    SampleTile(Library& library, ApplePhotosCoordinator& applePhotos, TileEnvironment& environment, int number,
        OpenStatistics openStatistics, QWidget* parent = nullptr);

    void setNumber(int number);

protected:
    void run(TileCommand command) override;
    void refresh() override;

private:
    int m_number;
    OpenStatistics m_openStatistics;
};

} // namespace corvel
