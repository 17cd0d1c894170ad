#pragma once

#include <QColor>
#include <QRectF>

#include <cstdint>
#include <optional>
#include <vector>

class QPainter;

namespace corvel {

/// The small square at the head of every ranked-list row that ties the row to the chart: the row's
/// colour, its heat cells over time, or its split as proportional pieces, each on a light 20 px
/// square so that rows line up whatever they show. Pictures only: the row speaks for them.
namespace ColorCells {

inline constexpr double frame = 20;
inline constexpr double swatch = 12;
/// The area of the over-time and split strips.
inline constexpr double stripWidth = 14;
inline constexpr double stripHeight = 12;

/// One piece of a row's split: its series' colour and its count.
struct Piece {
    QColor color;
    std::int64_t value = 0;
    friend bool operator==(const Piece&, const Piece&) = default;
};

/// The widths of pieces of `values` across `width`: each value over the sum (over 1 when the sum
/// is below 2), unrounded, so that pieces of a sum of 1 or more fill the width exactly.
std::vector<double> pieceWidths(const std::vector<std::int64_t>& values, double width);

/// The cells of an over-time strip as they are drawn across `pixels` columns: unchanged when each
/// gets at least a pixel; else, one colour per pixel, the mean of the cells that share it (a cell
/// without a colour counting as the square's), so that no column drops out of a long strip.
std::vector<std::optional<QColor>> timeCells(const std::vector<std::optional<QColor>>& cells, int pixels);

/// The light square centred in `square` (a 20 px square) and what lies on it.
void paintSwatch(QPainter& painter, const QRectF& square, const QColor& color);
/// One equal cell per time column; a column without a colour stays the square's own colour.
void paintOverTime(QPainter& painter, const QRectF& square, const std::vector<std::optional<QColor>>& cells);
void paintSplit(QPainter& painter, const QRectF& square, const std::vector<Piece>& strip);

} // namespace ColorCells

} // namespace corvel
