#pragma once

#include <QRectF>
#include <QSizeF>

#include <optional>

namespace corvel {

/// Where the parts of a tile lie, from their measured sizes: the top row (number column on the
/// left, glyph or photo stack on the right) at the top, the name block and the button row at the
/// foot, so that the name blocks of one grid row line up whatever their tiles hold.
namespace TileLayout {

inline constexpr double padding = 20;
inline constexpr double minimumGap = 8; // between the top row and the name block
inline constexpr double numberSpacing = 4; // between the number and "Remove"
inline constexpr double nameSpacing = 8; // between the name block's lines
inline constexpr double actionsSpacing = 10; // above the button row
inline constexpr double glyphSize = 68;
inline constexpr double reservedHeight = 92; // a photo stack's height, kept while tile photos are on

struct Measures {
    QSizeF number;
    /// The "Remove" button at its ideal size; absent without one.
    std::optional<QSizeF> remove;
    /// The photo stack's frame, or the glyph's square.
    QSizeF figure;
    /// The glyph's frame is as tall as a photo stack (only without one).
    bool reservesFigureHeight = false;
    double nameHeight = 0;
    bool progress = false;
    double progressHeight = 6;
    /// Two lines of status, always.
    double statusHeight = 0;
    /// The button row's height; absent without a row.
    std::optional<double> actionsHeight;
};

struct Geometry {
    QRectF number;
    std::optional<QRectF> remove;
    /// The area of the glyph or the photo stack; a glyph sits at its top.
    QRectF figure;
    QRectF name;
    std::optional<QRectF> progress;
    QRectF status;
    std::optional<QRectF> actions;
};

/// The height the tile's content asks for, padding included.
double idealHeight(const Measures& measures);

/// The parts laid out in a tile of `size`.
Geometry layout(const Measures& measures, QSizeF size);

} // namespace TileLayout

} // namespace corvel
