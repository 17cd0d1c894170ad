#pragma once

#include <vector>

#include "glyphs/GlyphSegment.h"

namespace corvel::ArcCurves {

/// An elliptical arc as written in path data: radii, the x axis rotation in degrees and the two
/// flags.
struct Arc {
    double rx = 0;
    double ry = 0;
    double rotation = 0;
    bool largeArc = false;
    bool sweep = false;
};

/// Appends the arc from `start` to `end` as cubic curves of at most a quarter turn each, the last
/// ending exactly at `end`. Equal points append nothing; a zero radius appends a line. Radii too
/// small for the two points are scaled up until the arc just fits. Values that are not finite, or
/// that overflow on the way, give a line as well.
void append(std::vector<GlyphSegment>& segments, GlyphPoint start, const Arc& arc, GlyphPoint end);

} // namespace corvel::ArcCurves
