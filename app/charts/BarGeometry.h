#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "charts/ChartInput.h"
#include "stats/SplitSummary.h"
#include "stats/Statistic.h"
#include "stats/SummaryRow.h"
#include "stats/ValueAxis.h"

namespace corvel {

/// Where the bars of the bar chart lie. Upright bars stand on a count axis that runs up the chart
/// with its numbers on the trailing side, their names under them; lying bars run to the right from
/// their names on the leading side, the numbers under the plot. Every row owns one band of the
/// category axis, and a bar fills the middle 72 % of its band.
namespace BarGeometry {

inline constexpr double barRatio = 0.72;
/// Lying rows less tall than this are thin: their names move into a column of their own.
inline constexpr double thinRow = 34;
/// Room under upright bars for their names, and under lying bars for the count labels.
inline constexpr double uprightLabelRoom = 30;
inline constexpr double lyingLabelRoom = 24;
/// The least room beside upright bars for the count labels, and after lying bars for the last one.
inline constexpr double uprightValueRoom = 48;
inline constexpr double lyingTrailingRoom = 40;
/// Room above upright bars for half the top count label.
inline constexpr double uprightTopRoom = 8;
/// Space between a name column and the plot.
inline constexpr double labelGap = 8;

/// The rounded count axis of the rows' largest count (counts below 0 count as 0).
ValueAxis valueAxis(const std::vector<SummaryRow>& rows);

/// The rows whose names are written under upright bars: every one when they fit `axisLabels`, else
/// every n-th from the first.
std::vector<std::size_t> labelledRows(std::size_t rows, int axisLabels);

/// The width reserved for the names beside thin lying bars: 6.6 per character of the longest name
/// (at most 22 counted) plus 8.
double labelWidth(const std::vector<SummaryRow>& rows);

/// A row's name under an upright bar; focal ranges are written short ("<18", "18–35", "200+").
QString categoryLabel(const SummaryRow& row, const Statistic& statistic);

/// The plot and its bands, from what the texts around it measure.
struct Frame {
    QRectF plot;
    bool upright = true;
    std::size_t rows = 0;
    /// Lying rows too thin for their names on the axis.
    bool thin = false;

    /// The extent of one band along the category axis.
    double band() const;
    /// The band of row `index`, across the whole plot.
    QRectF bandRect(std::size_t index) const;
    /// The bar of row `index` from count `start` to `end` on an axis up to `upper`; counts outside
    /// 0 … upper are held at its ends, so a bar is never longer than its count nor negative.
    QRectF barRect(std::size_t index, double start, double end, double upper) const;
    /// The same in a band `band` long that starts `offset` along the category axis.
    QRectF barRect(double offset, double band, double start, double end, double upper) const;
    /// The length of the count axis in pixels.
    double extent() const;
    /// The row whose band, gaps included, holds `point`; none outside the plot.
    std::optional<std::size_t> rowAt(QPointF point) const;
    /// The count at `point` on an axis up to `upper`.
    double countAt(QPointF point, double upper) const;
    /// Where count `value` lies along the count axis.
    double countPosition(double value, double upper) const;
};

/// Measurements of the texts around the plot.
struct Measures {
    double widestCount = 0; ///< the widest count label
    double widestName = 0; ///< the widest name of a lying row, uncut
};

Frame frame(const QRectF& rect, Statistic::BarDirection direction, const std::vector<SummaryRow>& rows,
    const Measures& measures);

/// Where a piece of a stack lies on the count axis.
struct Span {
    double start = 0;
    double end = 0;
};

/// Pieces counting `values` one after another from 0, parted by `gap` counts: half taken from each
/// side, at most a quarter of a short piece, and none at the stack's two ends.
std::vector<Span> stacked(const std::vector<double>& values, double gap);

/// One coloured piece of a split bar, on the count axis.
struct Piece {
    std::string id;
    double start = 0;
    double end = 0;
    QColor color;
    SplitSummary::Segment segment;
};

/// The row's pieces: its segments with a count, one after another, parted by `gap` counts (half
/// taken from each side, at most a quarter of a short piece); none without a split.
std::vector<Piece> pieces(const SummaryRow& row, double gap, const ChartInput& input);

/// The first piece holding count `value`, ends included; none below 0.
std::optional<std::size_t> pieceAt(const std::vector<Piece>& pieces, double value);

/// With a segment hovered only its series (in its own bar, where bars rank their own) is lit;
/// otherwise the row's highlight decides.
bool isPieceHighlighted(const std::string& series, const std::string& rowKey, const ChartInput& input);

/// "Alpha, 1,234 photos. Beta, 800. Gamma, 434.": the row, then its segments from the largest.
QString spokenLabel(const SummaryRow& row, const std::optional<SplitSummary>& split);

} // namespace BarGeometry

} // namespace corvel
