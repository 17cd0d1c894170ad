/*
 * Turns a width, a height and a table's size into pixel positions, and a pointer position back
 * into a row and column. columnsThatFit gives the limit for folding, grid fixes the two pitches,
 * and Grid derives cells, dots and label anchors from them. hoverAt inverts the same arithmetic,
 * so a change to how cells are placed has to be matched there. Nothing is stored between calls.
 */
#include "charts/OverTimeGeometry.h"

#include <algorithm>
#include <cmath>

#include "charts/ChartLabels.h"

namespace corvel::OverTimeGeometry {

namespace {

constexpr double perCharacter = 6.6;

double nonNegative(double value)
{
    return std::max(value, 0.0);
}

} // namespace

int columnsThatFit(double width, double labelColumn)
{
    // The last column needs no gap after it, so one cellGap is added back before dividing. A width
    // of 300 with names 80 wide leaves 210, and 212 / 14 gives 15 columns. The clamp precedes the
    // cast because converting a double beyond int's range is undefined.
    const double fitting = std::floor((nonNegative(width - labelColumn - labelGap) + cellGap) / columnPitch);
    return static_cast<int>(std::clamp(fitting, 2.0, 1e9));
}

QRectF Grid::cell(std::size_t row, std::size_t column) const
{
    return QRectF(x0() + static_cast<double>(column) * cellWidth, static_cast<double>(row) * rowHeight,
        nonNegative(cellWidth - cellGap), nonNegative(rowHeight - cellGap));
}

double Grid::dotDiameter() const
{
    return nonNegative(std::min({(cellWidth - cellGap) / 3, 3.0, (rowHeight - cellGap) / 3}));
}

QPointF Grid::labelAnchor(std::size_t row) const
{
    return QPointF(labelColumn, static_cast<double>(row) * rowHeight + (rowHeight - cellGap) / 2);
}

QPointF Grid::columnLabelAnchor(std::size_t column) const
{
    return QPointF(x0() + static_cast<double>(column) * cellWidth + (cellWidth - cellGap) / 2,
        static_cast<double>(std::max<std::size_t>(rows, 1)) * rowHeight + columnLabelTop);
}

QRectF Grid::frame(double width) const
{
    // Counts at least one row, as grid does for rowHeight, so a table without rows still has a
    // frame of full height.
    return QRectF(
        0, 0, nonNegative(width), static_cast<double>(std::max<std::size_t>(rows, 1)) * rowHeight + columnLabelRoom);
}

Grid grid(double width, double height, double labelColumn, std::size_t rows, std::size_t columns)
{
    Grid result;
    result.labelColumn = labelColumn;
    result.rows = rows;
    result.columns = columns;
    result.cellWidth
        = nonNegative(width - labelColumn - labelGap) / static_cast<double>(std::max<std::size_t>(columns, 1));
    result.rowHeight = nonNegative(height - columnLabelRoom) / static_cast<double>(std::max<std::size_t>(rows, 1));
    return result;
}

std::vector<std::size_t> labelledColumns(
    const std::vector<OverTimeSummary::Column>& columns, double cellWidth, int axisLabels)
{
    if (columns.empty()) {
        return {};
    }
    int longest = 0;
    for (const OverTimeSummary::Column& column : columns) {
        longest = std::max(longest, ChartLabels::characterCount(QString::fromStdString(column.label)));
    }
    // With 4-character labels and 14-pixel columns, 34.4 / 14 rounds up to 3. 15 columns for 6
    // labels round 2.5 up to 3 too, so columns 0, 3, 6, 9 and 12 are named. The larger stride
    // wins, and its floor of 1 keeps the loop advancing.
    const double need = std::ceil((8 + perCharacter * longest) / std::max(cellWidth, 1.0));
    const double spread = std::ceil(static_cast<double>(columns.size()) / std::max(axisLabels, 1));
    const auto stride = static_cast<std::size_t>(std::clamp(std::max(need, spread), 1.0, 1e9));
    std::vector<std::size_t> result;
    for (std::size_t index = 0; index < columns.size(); index += stride) {
        result.push_back(index);
    }
    return result;
}

ChartHover hoverAt(
    const Grid& grid, const OverTimeSummary& summary, QPointF point, double width, const ChartHover& current)
{
    // Starts from a copy so that whatever else the hover carries survives.
    ChartHover hover = current;
    hover.key.reset();
    hover.column.reset();
    hover.cellLine.reset();
    if (!grid.frame(width).contains(point)) {
        return hover;
    }
    if (summary.rows.empty() || summary.columns.empty() || !(grid.rowHeight > 0) || !(grid.cellWidth > 0)) {
        return current;
    }
    const std::size_t rows = summary.rows.size();
    const bool underRows = point.y() >= static_cast<double>(rows) * grid.rowHeight;
    // Below the rows this is held to the last row, but underRows then keeps it from being used.
    const std::size_t row = std::min(static_cast<std::size_t>(std::max(0.0, point.y() / grid.rowHeight)), rows - 1);
    if (point.x() < grid.x0()) {
        if (!underRows) {
            hover.key = summary.rows[row].row.key;
        }
        return hover;
    }
    // QRectF::contains accepts the right edge, where the quotient reaches the column count, so the
    // index is held to the last column.
    const std::size_t column = std::min(
        static_cast<std::size_t>(std::max(0.0, (point.x() - grid.x0()) / grid.cellWidth)), summary.columns.size() - 1);
    hover.column = summary.columns[column].key;
    if (!underRows) {
        const OverTimeSummary::Row& hovered = summary.rows[row];
        hover.key = hovered.row.key;
        // A row with fewer cells than the table has columns is still hovered, just without a
        // caption.
        if (column < hovered.cells.size()) {
            hover.cellLine = summary.cellCaption(hovered, column);
        }
    }
    return hover;
}

} // namespace corvel::OverTimeGeometry
