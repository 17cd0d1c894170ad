#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "stats/ChartStyle.h"
#include "stats/GroupCount.h"
#include "stats/Month.h"
#include "stats/Statistic.h"
#include "stats/SummaryRow.h"

namespace corvel {

/// The rows a statistics screen shows for the group counts of one statistic: the ranked list and the
/// chart's rows, with the smaller keys folded into one row, the ends of a time or focal axis kept as
/// rows of their own, and missing years or months filled.
struct StatisticSummary {
    /// Where a time statistic's axis starts (the histogram's first month) and, when it is shown by
    /// month, the first and last month of the chosen range.
    struct Timeline {
        Month start;
        std::optional<std::pair<Month, Month>> span;
    };

    std::vector<SummaryRow> listRows;
    std::vector<SummaryRow> chartRows;
    /// The items of every keyed row; the unknown key's items are not in it.
    std::int64_t total = 0;
    /// The items whose key is the dimension's unknown key.
    std::int64_t unknown = 0;

    /// The most keys a donut shows on their own, and the most the list shows beside a chart drawn
    /// in the dimension's own order.
    static constexpr int chartRowLimit = 7;
    /// The share of dated items the year axis shows year by year.
    static constexpr double yearShare = 0.995;
    /// The share of items between the shorter and the longer focal cut.
    static constexpr double focalShare = 0.99;
    /// The focal lengths (mm) at which a focal axis may start or end.
    static constexpr std::array<double, 26> focalStops{8, 10, 12, 14, 16, 18, 20, 24, 28, 35, 50, 70, 85, 105, 135, 150,
        200, 250, 300, 400, 500, 600, 800, 1000, 1200, 2000};

    /// The words of the row that folds the keys beyond those shown, the same in every chart, list
    /// and share image.
    static constexpr std::string_view otherLabel = "Smaller items";

    StatisticSummary() = default;
    /// Summarises `counts` of `statistic` (as counted and shown) for the chart kind `style`. The
    /// timeline matters only for a statistic that fills year gaps.
    StatisticSummary(const std::vector<GroupCount>& counts, const Statistic& statistic, ChartStyle style,
        const std::optional<Timeline>& timeline);

    /// The first `keep` rows, then one "Smaller items" row with the rest when any row is left out.
    static std::vector<SummaryRow> fold(
        const std::vector<GroupCount>& rows, std::size_t keep, const Statistic& statistic, std::int64_t total);
    /// The label of a key: the fixed words of the sentinel keys, else the statistic's key label.
    static std::string rowLabel(std::string_view key, const Statistic& statistic);

    /// The counts with early years folded into one "earlier" row, or short and long 35 mm focal
    /// lengths into "shorter" and "longer" rows; unchanged for other statistics.
    static std::vector<GroupCount> foldTails(
        const std::vector<GroupCount>& counts, const Statistic& statistic, const std::optional<Timeline>& timeline);
    /// The first year to show on its own, given (year, count) pairs; absent when nothing is folded.
    static std::optional<std::int64_t> firstShownYear(std::vector<std::pair<std::int64_t, std::int64_t>> pairs);
    /// The focal length below which lengths fold into the shorter row, given (mm, count) pairs.
    static std::optional<double> shorterCut(std::vector<std::pair<double, std::int64_t>> pairs);
    /// The focal length above which lengths fold into the longer row.
    static std::optional<double> longerCut(std::vector<std::pair<double, std::int64_t>> pairs);

    friend bool operator==(const StatisticSummary&, const StatisticSummary&) = default;
};

} // namespace corvel

template <> struct std::hash<corvel::StatisticSummary> {
    std::size_t operator()(const corvel::StatisticSummary& summary) const noexcept
    {
        corvel::Hasher hasher;
        for (const corvel::SummaryRow& row : summary.listRows) {
            hasher.combine(row);
        }
        hasher.combine(summary.listRows.size());
        for (const corvel::SummaryRow& row : summary.chartRows) {
            hasher.combine(row);
        }
        hasher.combine(summary.total);
        hasher.combine(summary.unknown);
        return static_cast<std::size_t>(hasher.finalize());
    }
};
