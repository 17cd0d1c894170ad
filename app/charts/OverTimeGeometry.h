#pragma once

#include <QPointF>
#include <QRectF>

#include <optional>
#include <vector>

#include "charts/ChartHover.h"
#include "stats/OverTimeSummary.h"

namespace corvel {

/// The over-time grid's geometry: a column of row names, then one cell per row and year or month
/// with 2-pixel gaps, the column names under the grid. All in the grid's own coordinates, whose
/// origin is the top-left corner of the name column.
namespace OverTimeGeometry {

/// The narrowest a column may be before the oldest fold into "Earlier".
inline constexpr double columnPitch = 14;
inline constexpr double cellGap = 2;
/// Space between the name column and the first cell.
inline constexpr double labelGap = 10;
/// Room under the grid for the column names.
inline constexpr double columnLabelRoom = 22;
inline constexpr double columnLabelTop = 4;
/// The legend's line above the grid, and the space under it.
inline constexpr double legendHeight = 16;
inline constexpr double legendSpacing = 12;

/// How many columns fit `width` beside a name column `labelColumn` wide: never fewer than 2.
int columnsThatFit(double width, double labelColumn);

struct Grid {
    double labelColumn = 0;
    double cellWidth = 0; ///< the pitch of the columns
    double rowHeight = 0; ///< the pitch of the rows
    std::size_t rows = 0;
    std::size_t columns = 0;

    double x0() const { return labelColumn + labelGap; }
    /// A cell, less its gaps; never of negative size.
    QRectF cell(std::size_t row, std::size_t column) const;
    /// The dot of an empty cell: at most 3 across, and at most a third of the cell.
    double dotDiameter() const;
    /// The middle of a row's name, on its trailing edge.
    QPointF labelAnchor(std::size_t row) const;
    /// The middle of a column's name, on its top edge.
    QPointF columnLabelAnchor(std::size_t column) const;
    /// The frame that takes the pointer: the whole width, the rows and the column names.
    QRectF frame(double width) const;
};

/// The grid of a table with `rows` rows and `columns` columns in `width` × `height` (the legend
/// excluded), beside a name column `labelColumn` wide.
Grid grid(double width, double height, double labelColumn, std::size_t rows, std::size_t columns);

/// The columns that get a name: every n-th from the first, so that names of the longest column
/// label's length fit (6.6 per character and 8) and no more than `axisLabels` are written.
std::vector<std::size_t> labelledColumns(
    const std::vector<OverTimeSummary::Column>& columns, double cellWidth, int axisLabels);

/// What is hovered once the pointer is at `point` (grid coordinates) over the grid of `summary`:
/// a row name hovers its row, a cell its row, column and caption, a column name its column. Outside
/// the frame nothing is; with nothing to point at, the hover stays as it was.
ChartHover hoverAt(
    const Grid& grid, const OverTimeSummary& summary, QPointF point, double width, const ChartHover& current);

} // namespace OverTimeGeometry

} // namespace corvel
