/*
 * Shows the library's real sources as one tile: `refresh` builds the face and the photo stack, and
 * `run` passes the face's only command to the callback. The constructor fills the tile once before
 * following the library's changes.
 */
#include "sources/AllSourcesTile.h"

#include "library/Library.h"
#include "sources/AllSourcesTileFace.h"

namespace corvel {

AllSourcesTile::AllSourcesTile(Library& library, ApplePhotosCoordinator& applePhotos, TileEnvironment& environment,
    std::function<void()> open, QWidget* parent)
    : FacedTile(library, applePhotos, environment, parent)
    , m_open(std::move(open))
{
    refresh();
    followLibrary();
}

void AllSourcesTile::refresh()
{
    const std::vector<SourceState> sources = library().realSources();
    std::vector<std::int64_t> recordIds;
    for (const SourceState& source : sources) {
        // A source without a record has no id for the stack, yet it still counts in the face.
        if (source.record) {
            recordIds.push_back(source.record->id);
        }
    }
    Tile::Content content;
    content.number = QStringLiteral("00");
    content.glyph = Glyph::allSources;
    content.name = QStringLiteral("All sources");
    content.stack = library().tilePhotos().allSourcesStack(recordIds);
    showFace(allSourcesTileFace(sources), std::move(content));
}

void AllSourcesTile::run(TileCommand command)
{
    if (command == TileCommand::openStatistics) {
        m_open();
    }
}

} // namespace corvel
