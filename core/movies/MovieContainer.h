#pragma once

#include <chrono>
#include <cstdint>

#include "readers/MovieAnswer.h"

namespace corvel {

/// The read of one movie inside the movie reader: the walk over its boxes (`MovieBoxes`), which
/// refuses the forms no real movie has, then libavformat over the open descriptor alone, through the
/// usual video containers only, stopping at the deadline. Only the reader program runs it.
namespace MovieContainer {

/// What the movie open at `descriptor` (of `size` bytes when it was opened) tells. Never throws but
/// what an allocation throws.
MovieAnswer read(int descriptor, std::int64_t size, std::chrono::steady_clock::time_point deadline);

} // namespace MovieContainer

} // namespace corvel
