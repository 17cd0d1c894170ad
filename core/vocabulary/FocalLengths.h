#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/CleanUp.h"
#include "vocabulary/CompiledPattern.h"

namespace corvel {

/// 35 mm equivalents, focal-length names and focal ranges. Pure functions over constant tables.

/// One crop rule: a cleaned model that matches the pattern as a whole has this crop factor.
struct CropRule {
    std::string pattern;
    double cropFactor;
};

/// Brand, then its crop rules in order (the first match wins).
const std::map<std::string, std::vector<CropRule>, std::less<>>& cropRules();

/// The ratio of the 35 mm equivalent to the actual focal length, when the camera is known.
std::optional<double> cropFactor(OptionalText make, OptionalText model);

/// The stored 35 mm focal length when above 0; else the focal length times the crop factor,
/// rounded to 0.1 mm; else absent.
std::optional<double> focal35(
    OptionalText make, OptionalText model, std::optional<double> focalLength, std::optional<double> focalLength35);

/// `focal35` with a crop factor already looked up.
std::optional<double> focal35WithCropFactor(
    std::optional<double> cropFactor, std::optional<double> focalLength, std::optional<double> focalLength35);

/// A focal length for lists: one decimal below 10 mm when it has one ("4.3", "4"), else whole
/// millimetres ("24"). Values too large for a whole number print in fixed notation.
std::string focalLengthLabel(double millimetres);

/// The label of the focal range holding `millimetres`; a negative value counts as "<18".
std::string_view focalBucketLabel(double millimetres);

/// The nine focal-range labels in ascending order.
const std::array<std::string_view, 9>& focalBucketLabels();

/// The 35 mm equivalents marked on the focal-length chart.
const std::array<double, 6>& referenceEquivalents();

struct ReferenceFocalLength {
    double equivalent;
    double actual;
};

/// Each reference equivalent with the actual focal length it needs at `cropFactor`.
std::vector<ReferenceFocalLength> referenceFocalLengths(double cropFactor);

/// The focal length written in a lens name ("EF24-70mm f/2.8L" gives 70), or absent.
std::optional<double> focalLengthFromLensName(std::string_view lens);

} // namespace corvel
