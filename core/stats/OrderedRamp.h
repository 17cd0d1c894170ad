#pragma once

#include "stats/SRGBColor.h"

namespace corvel {

/// The colours of the steps of an ordered series: one hue running from light to dark by perceived
/// lightness (CIE L*), so that neighbouring steps differ evenly to the eye.
namespace OrderedRamp {

/// The CIE L* of a colour (0 black, 100 white).
double lightness(const SRGBColor& color);

/// The lightness that step `step` of `count` aims at: `from` for the first, `to` for the last,
/// evenly between; steps outside 0…count − 1 count as the nearest end.
double targetLightness(int step, int count, double from, double to);

/// The mix of `base` with `lighter` or `darker` whose lightness is the step's target.
SRGBColor color(int step, int count, const SRGBColor& base, const SRGBColor& lighter, const SRGBColor& darker,
    double from, double to);

} // namespace OrderedRamp
} // namespace corvel
