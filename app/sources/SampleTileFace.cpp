/*
 * Maps the sample's state to one of two faces, chosen only by whether a scan is running.
 */
#include "sources/SampleTileFace.h"

#include "sources/SourceStatusLine.h"
#include "sources/SourceTileFace.h"

namespace corvel {

TileFace sampleTileFace(const SourceState& sample)
{
    const bool canOpen = sample.record.has_value();
    TileFace face;
    // Set before the branch, so the tile itself opens the statistics during a new run too,
    // provided a record exists.
    if (canOpen) {
        face.primary = TileCommand::openStatistics;
    }
    if (sample.phase.isScanning()) {
        face.status = QStringLiteral("Making the sample library…");
        face.progress = scanProgress(sample.phase);
        face.buttons = {scanningButtons(TileCommand::cancelScan, canOpen)};
        return face;
    }
    // Each phase other than scanning ends here, a failed one included, and no failure title is
    // shown.
    face.status = QStringLiteral("Sample data, not your photos · ") + countText(sample.photoCount)
                  + QStringLiteral(" invented photos");
    face.filled = true;
    face.remove = TileCommand::removeSample;
    face.buttons = {{{QStringLiteral("Open"), TileButton::Style::ground, true, TileCommand::openStatistics}}};
    return face;
}

} // namespace corvel
