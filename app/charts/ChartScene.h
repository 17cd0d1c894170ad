#pragma once

#include <QColor>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvel {

struct ChartInput;

/// What a chart's marks are made from: the counts of every key it draws, in drawing order, with
/// their colours. A chart at rest makes its marks from its own scene; on the way from one drawing to
/// another it makes them from a scene between the two (`ChartBlend`), laid out where the chart now
/// lies, so that every frame is laid out as a whole chart is: a ring without gaps, stacks closed,
/// bars standing on their base.
struct ChartScene {
    /// One piece of a stacked bar: a split series, or the whole bar without a split.
    struct Piece {
        std::string key;
        double value = 0;
        QColor color;
    };

    /// One row of the chart: a sector, a bar, a line of the over-time grid.
    struct Row {
        std::string key;
        /// The count the row stands for.
        double value = 0;
        /// Its share of the category axis: 1 for a row drawn, less for one coming or going.
        double weight = 1;
        /// Where the row stands on the chart's own axis, for a chart that places rows by a value of
        /// theirs (focal lengths: millimetres).
        double at = 0;
        QColor color;
        /// The row's stack from the base, in order.
        std::vector<Piece> pieces;
        /// The heat level in each of `columns`, 0 to 4.
        std::vector<double> cells;
        /// The row's place in the drawing moved to; none for a row on its way out.
        std::optional<std::uint32_t> index;
    };

    /// One column of the over-time grid.
    struct Column {
        std::string key;
        double weight = 1;
        std::optional<std::uint32_t> index;
    };

    /// The count at the far end of the count axis.
    double upper = 0;
    std::vector<Row> rows;
    std::vector<Column> columns;

    /// The row that `input`'s row at `index` draws at rest: its key, count and colour, in that place.
    static Row rowOf(const ChartInput& input, std::size_t index);
    /// The colour `progress` (0 to 1) of the way from `from` to `to`, channel by channel.
    static QColor colorBetween(const QColor& from, const QColor& to, double progress);
};

} // namespace corvel
