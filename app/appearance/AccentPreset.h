#pragma once

#include <array>
#include <string_view>

#include "appearance/RGB.h"

namespace corvel {

/// The six accent colours offered, in the order they are listed and matched.
enum class AccentPreset { cyan, safelight, crimson, garnet, marigold, corvel };

namespace AccentPresets {

/// Every preset in order; `cyan` first, the default wherever no choice is known.
const std::array<AccentPreset, 6>& allCases();

/// "safelight".
std::string_view rawValue(AccentPreset preset);
/// "Safelight": the raw value with its first letter upper-cased; also the stored form.
std::string_view name(AccentPreset preset);
RGB rgb(AccentPreset preset);

} // namespace AccentPresets

} // namespace corvel
