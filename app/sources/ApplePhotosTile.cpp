/*
 * Connects the Apple Photos source to its tile: `refresh` gathers the state, lets
 * `applePhotosTileFace` choose the face and shows it, and `run` hands each command to
 * `TileCommands`.
 */
#include "sources/ApplePhotosTile.h"

#include "library/Library.h"
#include "sources/ApplePhotosTileFace.h"
#include "sources/TileCommands.h"

namespace corvel {

ApplePhotosTile::ApplePhotosTile(Library& library, ApplePhotosCoordinator& applePhotos, TileEnvironment& environment,
    OpenStatistics openStatistics, QWidget* parent)
    : FacedTile(library, applePhotos, environment, parent)
    , m_openStatistics(std::move(openStatistics))
{
    refresh();
    followLibrary();
}

void ApplePhotosTile::refresh()
{
    const SourceState& source = library().applePhotos();
    Tile::Content content;
    content.number = QStringLiteral("02");
    content.glyph = Glyph::applePhotos;
    content.name = source.displayName();
    if (source.record) {
        content.stack = library().tilePhotos().stack(source.record->id);
    }
    showFace(applePhotosTileFace(ApplePhotosTileInput::of(library(), applePhotos())), std::move(content));
}

void ApplePhotosTile::run(TileCommand command)
{
    const SourceState& source = library().applePhotos();
    // The callback asks the library for the source again when it is called, because the record may
    // have appeared or gone since the command began. Without a record there is no id to open, so
    // it does nothing.
    TileCommands::run(library(), applePhotos(), command, source.id, [this] {
        const SourceState& current = library().applePhotos();
        if (current.record) {
            m_openStatistics(SourceRecordId{current.record->id});
        }
    });
}

} // namespace corvel
