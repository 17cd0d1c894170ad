#pragma once

#include "library/SourceState.h"
#include "sources/TileFace.h"

namespace corvel {

/// The face of the sample library's tile: making it, or made (filled, with "Remove" and "Open").
/// The sample library never shows photos; a failed run that left a record reads as made.
TileFace sampleTileFace(const SourceState& sample);

inline const QString sampleRemoveHelp = QStringLiteral("Removes the sample library from Corvel.");

} // namespace corvel
