/*
 * Builds the sample tile's content from the library's sample state and hands it to the shared face
 * display. The constructor and a changed number both go through `refresh`, which reads the state
 * afresh, so the tile keeps no copy of it.
 */
#include "sources/SampleTile.h"

#include "library/Library.h"
#include "sources/SampleTileFace.h"
#include "sources/TileCommands.h"

namespace corvel {

SampleTile::SampleTile(Library& library, ApplePhotosCoordinator& applePhotos, TileEnvironment& environment, int number,
    OpenStatistics openStatistics, QWidget* parent)
    : FacedTile(library, applePhotos, environment, parent)
    , m_number(number)
    , m_openStatistics(std::move(openStatistics))
{
    refresh();
    followLibrary();
}

void SampleTile::setNumber(int number)
{
    if (number != m_number) {
        m_number = number;
        refresh();
    }
}

void SampleTile::refresh()
{
    const SourceState& sample = library().sample();
    Tile::Content content;
    content.number = numberText(m_number);
    content.glyph = Glyph::mirrorless;
    content.name = sample.displayName();
    content.removeHelp = sampleRemoveHelp;
    showFace(sampleTileFace(sample), std::move(content));
}

void SampleTile::run(TileCommand command)
{
    // The callback looks the sample up again when it runs, because the record may have changed
    // since the click; without a record it opens nothing.
    TileCommands::run(library(), applePhotos(), command, library().sample().id, [this] {
        const SourceState& sample = library().sample();
        if (sample.record) {
            m_openStatistics(SourceRecordId{sample.record->id});
        }
    });
}

} // namespace corvel
