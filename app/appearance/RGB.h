#pragma once

#include <optional>
#include <string_view>

#include "stats/SRGBColor.h"

class QColor;

namespace corvel {

/// A colour as three sRGB channels in 0…1; `hex()` writes it as "#RRGGBB".
using RGB = SRGBColor;

namespace RGBs {

/// "#RRGGBB" or "RRGGBB", digits of either case, read as an unsigned number in base 16 the way the
/// standard integer parse reads it: a leading "+" is allowed in place of a digit, a leading "-" only
/// before zeros. Anything else is absent.
std::optional<RGB> parse(std::string_view text);

/// The relative luminance (WCAG), 0 for black to 1 for white.
double luminance(const RGB& rgb);

/// The colour in the sRGB colour space, opacity 1.
QColor color(const RGB& rgb);

/// The channels of a picked colour in sRGB, its opacity dropped; absent for an invalid colour.
std::optional<RGB> fromColor(const QColor& color);

} // namespace RGBs

} // namespace corvel
