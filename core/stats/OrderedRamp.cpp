/*
 * Picks a colour for a step by its lightness. `color` asks `targetLightness` for the goal,
 * compares it with the lightness of the base, and then searches the mixes towards the lighter or
 * the darker end.
 */
#include "stats/OrderedRamp.h"

#include <algorithm>
#include <cmath>

namespace corvel::OrderedRamp {
namespace {

// The WCAG threshold, as the palette was tuned with it (not the 0.04045 of the sRGB standard).
double linearised(double channel)
{
    if (channel <= 0.03928) {
        return channel / 12.92;
    }
    return std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

double lightness(const SRGBColor& color)
{
    const double y
        = 0.2126 * linearised(color.red) + 0.7152 * linearised(color.green) + 0.0722 * linearised(color.blue);
    // Near black the cube root gives way to a straight line, which brings y = 0 to a lightness of
    // 0.
    const double f = y > 0.008856451679035631 ? std::cbrt(y) : y / 0.12841854934601665 + 0.13793103448275862;
    return 116 * f - 16;
}

double targetLightness(int step, int count, double from, double to)
{
    // A single step has no span to divide, and count − 1 would be 0.
    if (count < 2) {
        return from;
    }
    const int clamped = std::clamp(step, 0, count - 1);
    // From 90 to 30 in five steps, step 2 aims at 60.
    return from + (to - from) * clamped / (count - 1);
}

SRGBColor color(int step, int count, const SRGBColor& base, const SRGBColor& lighter, const SRGBColor& darker,
    double from, double to)
{
    const double target = targetLightness(step, count, from, to);
    const double baseLightness = lightness(base);
    if (std::abs(target - baseLightness) <= 1e-9) {
        return base;
    }
    const SRGBColor& end = target > baseLightness ? lighter : darker;
    const double endLightness = lightness(end);
    const double distance = std::abs(target - endLightness);
    double lo = 0;
    double hi = 1;
    // Bisects the weight of `end`: a candidate still farther from `end` than the target needs more
    // of it. This relies on the target lying between the two lightnesses. Sixty halvings narrow
    // the weight to the limits of a double.
    for (int round = 0; round < 60; ++round) {
        const double w = (lo + hi) / 2;
        const SRGBColor candidate = SRGBColor::mix(end, w, base);
        if (distance > std::abs(lightness(candidate) - endLightness)) {
            lo = w;
        } else {
            hi = w;
        }
    }
    return SRGBColor::mix(end, (lo + hi) / 2, base);
}

} // namespace corvel::OrderedRamp
