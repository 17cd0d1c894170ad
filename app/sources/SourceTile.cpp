/*
 * Shows one source, held only by its id: each refresh and each command looks the state up in the
 * library again. `refresh` turns that state into number, glyph, name, photos and face, and `run`
 * passes a clicked command on together with a way to open the statistics.
 */
#include "sources/SourceTile.h"

#include "library/Library.h"
#include "sources/SourceTileFace.h"
#include "sources/TileCommands.h"

namespace corvel {

SourceTile::SourceTile(Library& library, ApplePhotosCoordinator& applePhotos, TileEnvironment& environment,
    std::string sourceId, int number, OpenStatistics openStatistics, QWidget* parent)
    : FacedTile(library, applePhotos, environment, parent)
    , m_sourceId(std::move(sourceId))
    , m_number(number)
    , m_openStatistics(std::move(openStatistics))
{
    refresh();
    followLibrary();
}

std::optional<SourceState> SourceTile::state() const
{
    return library().source(m_sourceId);
}

void SourceTile::setNumber(int number)
{
    if (number != m_number) {
        m_number = number;
        refresh();
    }
}

void SourceTile::refresh()
{
    const std::optional<SourceState> current = state();
    // A source that is no longer in the library leaves the last face standing.
    if (!current) {
        return;
    }
    Tile::Content content;
    content.number = numberText(m_number);
    content.glyph = current->kind == SourceKind::lightroom ? Glyph::lightroom : Glyph::folder;
    content.name = current->displayName();
    // Photo stacks are looked up by record id, so a source without a record gets none.
    if (current->record) {
        content.stack = library().tilePhotos().stack(current->record->id);
    }
    showFace(sourceTileFace(*current), std::move(content));
}

void SourceTile::run(TileCommand command)
{
    TileCommands::run(library(), applePhotos(), command, m_sourceId, [this] {
        const std::optional<SourceState> current = state();
        // Checked when the callback runs, since the source or its record may be gone by then.
        if (current && current->record) {
            m_openStatistics(SourceRecordId{current->record->id});
        }
    });
}

} // namespace corvel
