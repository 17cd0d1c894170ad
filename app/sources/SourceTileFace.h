#pragma once

#include <QDateTime>
#include <QLocale>

#include "library/SourceState.h"
#include "sources/TileFace.h"

namespace corvel {

/// The face of a Lightroom or folder tile: scanning, failed before anything was stored, not
/// connected (Lightroom), not scanned yet (folder), or scanned. A failed rescan keeps the scanned
/// face with the failure title as its status.
TileFace sourceTileFace(
    const SourceState& state, const QDateTime& now = QDateTime::currentDateTime(), const QLocale& locale = QLocale());

/// The buttons shown while a source scans: "Cancel", and "Open" when there is something to open.
std::vector<TileFaceButton> scanningButtons(TileCommand cancel, bool canOpen);

} // namespace corvel
