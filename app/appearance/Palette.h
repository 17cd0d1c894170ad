#pragma once

#include <QColor>

#include <array>

#include "appearance/RGB.h"

namespace corvel {

/// The fixed colours of the interface, all sRGB with opacity 1. Where two share a value each keeps
/// its own name for its own role.
namespace Palette {

/// Every screen and sheet; dark fills.
inline constexpr QColor background{0x11, 0x11, 0x11};
/// Primary text, glyph strokes and outlines on the dark background; the centre of the mark.
inline constexpr QColor text{0xF3, 0xF1, 0xEC};
/// Captions, secondary and numeric texts.
inline constexpr QColor secondaryText{0xB5, 0xB1, 0xA8};
/// Dividers, borders, tracks and frames.
inline constexpr QColor rule{0x3A, 0x38, 0x33};
/// Light fill behind dark content: a switched-on option, a selected chip.
inline constexpr QColor lightFill{0xF3, 0xF1, 0xEC};
/// Dark text and strokes on light fills and light accents.
inline constexpr QColor darkText{0x11, 0x11, 0x11};
/// Dim labels of charts, of the share card and of lists.
inline constexpr QColor dimText{0x4A, 0x47, 0x41};
/// Muted texts of the source tiles.
inline constexpr QColor mutedText{0x8C, 0x88, 0x7F};
/// Subdued labels of the statistics screen.
inline constexpr QColor subduedText{0x6F, 0x6B, 0x63};
/// Texts inside the over-time chart.
inline constexpr QColor chartText{0xCF, 0xCB, 0xC2};
/// Strokes of the settings screen's option rows.
inline constexpr QColor optionBorder{0x55, 0x52, 0x4C};
/// What cannot be undone: the title of a button that removes the user's data.
inline constexpr QColor warning{0xE5, 0x59, 0x4F};

/// The six chart colours, drawn after the accent: #111111, #3D6BE6, #8C887F, #55524C, #9DB4F2,
/// #CFCBC2.
const std::array<RGB, 6>& chartColors();

/// The sRGB colour of three channels in 0…1, opacity 1.
QColor color(double red, double green, double blue);

/// The colour for text or strokes on `fill`: `darkText` when its luminance is above 0.3, else `text`.
QColor textOn(const RGB& fill);

} // namespace Palette

} // namespace corvel
