#pragma once

#include <QColor>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "appearance/AccentColors.h"
#include "charts/ChartInput.h"
#include "charts/ChartPalette.h"
#include "stats/OverTimeSummary.h"
#include "stats/SplitSummary.h"
#include "stats/Statistic.h"

namespace corvel::test {

inline const Statistic& statistic(std::string_view id)
{
    const auto& all = Statistic::all();
    const auto found = std::find_if(all.begin(), all.end(), [&](const Statistic& s) { return s.id == id; });
    if (found == all.end()) {
        throw std::out_of_range(std::string(id));
    }
    return *found;
}

/// Rows named after their keys, with the given counts and shares of their sum.
inline std::vector<SummaryRow> rows(const std::vector<std::pair<std::string, std::int64_t>>& counts)
{
    double total = 0;
    for (const auto& [key, value] : counts) {
        total += static_cast<double>(value);
    }
    std::vector<SummaryRow> result;
    for (const auto& [key, value] : counts) {
        result.push_back({key, key, value, total > 0 ? static_cast<double>(value) / total : 0});
    }
    return result;
}

/// `count` rows "Row 0", "Row 1", … counting count, count − 1, …
inline std::vector<SummaryRow> manyRows(int count)
{
    std::vector<std::pair<std::string, std::int64_t>> counts;
    for (int index = 0; index < count; ++index) {
        counts.emplace_back("Row " + std::to_string(index), count - index);
    }
    return rows(counts);
}

/// The input of a statistic's chart over `chartRows`, every row in the list.
inline ChartInput input(const Statistic& statistic, std::vector<SummaryRow> chartRows)
{
    ChartInput made;
    made.statistic = statistic;
    made.rows = std::move(chartRows);
    for (const SummaryRow& row : made.rows) {
        made.total += std::max<std::int64_t>(row.value, 0);
        made.listKeys.insert(row.key);
    }
    made.ramp = {QColor(200, 220, 230), QColor(140, 190, 210), QColor(80, 160, 190), QColor(20, 130, 170)};
    return made;
}

/// A split of `statisticId`'s bars by `splitId` from (bar, split value, count) triples.
inline SplitSummary split(std::string_view statisticId, std::string_view splitId, const std::vector<SummaryRow>& bars,
    const std::vector<SplitCount>& counts)
{
    StatisticSummary summary;
    summary.chartRows = bars;
    summary.listRows = bars;
    return SplitSummary(statistic(statisticId), summary, counts, SeriesOrder(counts), *Split::byId(splitId));
}

/// An over-time table of `rowKeys` by `columnKeys`, every cell counting `cell`.
inline OverTimeSummary overTime(
    const std::vector<std::string>& rowKeys, const std::vector<std::string>& columnKeys, std::int64_t cell = 1)
{
    std::vector<OverTimeSummary::Column> columns;
    for (const std::string& key : columnKeys) {
        columns.push_back({key, key, key});
    }
    std::vector<OverTimeSummary::RowInput> rowInputs;
    for (const std::string& key : rowKeys) {
        const std::int64_t value = cell * static_cast<std::int64_t>(columnKeys.size());
        rowInputs.push_back({SummaryRow{key, key, value, 0}, std::vector<std::int64_t>(columnKeys.size(), cell), 0});
    }
    return OverTimeSummary::assemble(columns, rowInputs, false);
}

/// The chart coloured as the screen colours it in the default accent: its rows, its split's series and
/// its over-time ramp.
inline ChartInput coloured(ChartInput chart, ChartStyle style)
{
    const ChartPalette palette(AccentColors{}, chart.statistic, {"Canon", "Nikon", "Sony", "Fujifilm", "Apple"}, {});
    chart.colors = palette.rowColors(chart.rows, style);
    if (chart.split) {
        chart.splitColors = palette.splitColors(chart.split);
        chart.splitTextColors = palette.splitTextColors(chart.split);
    }
    const auto ramp = ChartPalette::ramp(AccentColors{}.rgb);
    chart.ramp.assign(ramp.begin(), ramp.end());
    return chart;
}

} // namespace corvel::test
