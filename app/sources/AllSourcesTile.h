#pragma once

#include <functional>

#include "sources/FacedTile.h"

namespace corvel {

/// The tile of every real source together, number 00.
class AllSourcesTile : public FacedTile {
    Q_OBJECT

public:
    AllSourcesTile(Library& library, ApplePhotosCoordinator& applePhotos, TileEnvironment& environment,
        std::function<void()> open, QWidget* parent = nullptr);

protected:
    void run(TileCommand command) override;
    void refresh() override;

private:
    std::function<void()> m_open;
};

} // namespace corvel
