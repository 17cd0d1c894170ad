/*
 * Adds up the photo counts for one status line and gives the tile and its single button the same
 * command. Sources with 120 and 30 photos read as 150 photos in 2 sources; no sources read as 0 in
 * 0.
 */
#include "sources/AllSourcesTileFace.h"

#include "sources/SourceStatusLine.h"

namespace corvel {

TileFace allSourcesTileFace(const std::vector<SourceState>& realSources)
{
    std::int64_t photos = 0;
    for (const SourceState& source : realSources) {
        photos += source.photoCount;
    }
    TileFace face;
    face.status = countText(photos) + QStringLiteral(" photos in ") + QString::number(realSources.size())
                  + QStringLiteral(" sources · duplicates count in each");
    face.filled = true;
    face.showsPhotos = true;
    face.primary = TileCommand::openStatistics;
    face.buttons = {{{QStringLiteral("Open"), TileButton::Style::ground, true, TileCommand::openStatistics}}};
    return face;
}

} // namespace corvel
