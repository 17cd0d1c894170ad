#pragma once

#include <vector>

#include "library/SourceState.h"
#include "sources/TileFace.h"

namespace corvel {

/// The face of the all-sources tile over the real sources: their photos added up (a photo in two
/// sources counts twice, videos not at all) and how many sources there are.
TileFace allSourcesTileFace(const std::vector<SourceState>& realSources);

} // namespace corvel
