#pragma once

#include <QColor>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "charts/ChartHover.h"
#include "stats/OverTimeSummary.h"
#include "stats/SplitSummary.h"
#include "stats/Statistic.h"
#include "stats/SummaryRow.h"

namespace corvel {

/// Everything one chart is drawn from, on the statistics screen and on the share card alike. The
/// chart reads it and never changes it; what lies under the pointer goes back to the screen as a
/// `ChartHover`, and comes in again as `hover`.
struct ChartInput {
    /// The statistic drawn: its headline names the plotted categories, its bar direction orients the
    /// bars, its dimension picks the focal-length chart and its chart kinds decide support.
    Statistic statistic;
    /// The chart's rows in drawing order: one sector or bar each.
    std::vector<SummaryRow> rows;
    /// The items counted, shown in the middle of the donut.
    std::int64_t total = 0;
    /// The fill of each row; a row without one is drawn in `Palette::darkText`.
    std::map<std::string, QColor> colors;
    /// The keys the ranked list beside the chart shows as rows of their own.
    std::set<std::string> listKeys;
    std::optional<double> lensCropFactor;
    bool lensPicked = false;
    /// The most category labels an axis shows: 14 on screen, 7 on the share card.
    int axisLabels = 14;
    /// The factor applied to the largest count before the focal-length chart rounds its value axis.
    double headroom = 1.0;
    /// The second dimension dividing each bar; absent without a split.
    std::optional<SplitSummary> split;
    std::map<std::string, QColor> splitColors;
    /// The colour of a series' name written on its fill.
    std::map<std::string, QColor> splitTextColors;
    /// The over-time table; absent unless the over-time chart is drawn.
    std::optional<OverTimeSummary> overTime;
    /// The over-time heat colours, faintest first.
    std::vector<QColor> ramp;
    ChartHover hover;

    /// Whether the row of `key` is drawn at full strength: with nothing hovered every row is; while
    /// the list's row of smaller items is hovered, every row the list folds into it is.
    bool isHighlighted(std::string_view key) const;
    /// The fill of a row.
    QColor color(const std::string& key) const;

    friend bool operator==(const ChartInput&, const ChartInput&) = default;
};

} // namespace corvel
