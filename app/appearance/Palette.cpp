/*
 * Supplies the chart colours, unpacked once at first use, and picks readable text for a given
 * fill.
 */
#include "appearance/Palette.h"

#include <cstdint>

namespace corvel::Palette {

const std::array<RGB, 6>& chartColors()
{
    static constexpr std::array<std::uint32_t, 6> hex{0x111111, 0x3D6BE6, 0x8C887F, 0x55524C, 0x9DB4F2, 0xCFCBC2};
    static const std::array<RGB, 6> colors = [] {
        std::array<RGB, 6> unpacked;
        for (std::size_t i = 0; i < hex.size(); ++i) {
            unpacked[i] = RGB(hex[i]);
        }
        return unpacked;
    }();
    return colors;
}

QColor color(double red, double green, double blue)
{
    return RGBs::color(RGB(red, green, blue));
}

QColor textOn(const RGB& fill)
{
    // White has luminance 1 and gets dark text; a grey with channels of 0.5 has about 0.21 and
    // gets light text.
    return RGBs::luminance(fill) > 0.3 ? darkText : text;
}

} // namespace corvel::Palette
