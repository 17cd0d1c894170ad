#pragma once

#include <string_view>
#include <vector>

#include "glyphs/GlyphSegment.h"
#include "glyphs/SVGPathError.h"

namespace corvel::SVGPath {

/// Reads SVG path data (the commands M L H V C S Q T A Z, absolute and relative) into moves,
/// lines, cubic curves and closes; quadratic curves and arcs become cubic curves. Empty text, or
/// only white space and commas, gives no segments. Throws `SVGPathError` at the first fault, never
/// returning part of a path. Linear in the length of the text.
std::vector<GlyphSegment> parse(std::string_view pathData);

} // namespace corvel::SVGPath
