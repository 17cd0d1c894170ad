#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

#include "common/SourceSelection.h"
#include "sources/Tile.h"
#include "sources/TileFace.h"

namespace corvel {

class ApplePhotosCoordinator;
class Library;

/// A tile of the sources screen that shows one face of a source at a time and redraws it whenever
/// the library or the Apple Photos work changes. Subclasses say which face and carry out its commands.
class FacedTile : public Tile {
    Q_OBJECT

public:
    /// Opens the statistics of one source (its record id) or of all sources, with the title shown.
    using OpenStatistics = std::function<void(SourceSelection)>;

    /// "%02d": 01, 07, 12, 100.
    static QString numberText(int number);

    const TileFace& face() const { return m_face; }

protected:
    FacedTile(Library& library, ApplePhotosCoordinator& applePhotos, TileEnvironment& environment, QWidget* parent);

    Library& library() const { return m_library; }
    ApplePhotosCoordinator& applePhotos() const { return m_applePhotos; }
    TileEnvironment& environment() const { return m_environment; }

    /// Shows `face` over `content` (number, glyph, name and photos are the caller's).
    void showFace(const TileFace& face, Tile::Content content);
    /// Carries out one of the face's commands.
    virtual void run(TileCommand command) = 0;
    /// Builds the face again from the library.
    virtual void refresh() = 0;
    /// Calls `refresh` whenever what a tile shows changes in the library: its sources, the Photos
    /// access and passes, or the tile photos.
    void followLibrary();

private:
    Library& m_library;
    ApplePhotosCoordinator& m_applePhotos;
    TileEnvironment& m_environment;
    TileFace m_face;
    bool m_shown = false;
};

} // namespace corvel
