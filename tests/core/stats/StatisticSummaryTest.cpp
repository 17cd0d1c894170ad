/*
 * Follows counted groups into the rows of a chart and of a list beside it. Unknown groups are set
 * apart first, and the remaining counts make up the total and the shares. For plain categories
 * both row sets are the same ranking, cut at a limit with the rest gathered in one last row. Years
 * and focal lengths keep axis order in the chart and fold their far ends into tail rows, while
 * their lists rank by count. The helpers turn the special row keys into words that the expected
 * lists can use.
 */
#include "stats/StatisticSummary.h"

#include <gtest/gtest.h>

namespace corvel {
namespace {

const Statistic& statistic(std::string_view id)
{
    for (const Statistic& s : Statistic::all()) {
        if (s.id == id) {
            return s;
        }
    }
    // An id outside the catalogue throws with that id as its message, so a mistyped id fails the
    // test by name.
    throw std::out_of_range(std::string(id));
}

// Keys "k1", "k2", ... with counts n, n-1, ... so that the ranking is the key order.
std::vector<GroupCount> descending(int keys)
{
    // The counts start at 99 and fall by one per key, so they stay positive for up to 99 keys.
    std::vector<GroupCount> counts;
    for (int i = 1; i <= keys; ++i) {
        counts.push_back({"k" + std::to_string(i), static_cast<double>(100 - i), false});
    }
    return counts;
}

std::vector<std::string> keysOf(const std::vector<SummaryRow>& rows)
{
    std::vector<std::string> keys;
    for (const SummaryRow& row : rows) {
        // Folded rows have reserved keys, which are replaced by plain words here; any other key
        // passes through unchanged.
        keys.push_back(row.isOther()                   ? "other"
                       : row.key == AxisTails::earlier ? "earlier"
                       : row.key == AxisTails::shorter ? "shorter"
                       : row.key == AxisTails::longer  ? "longer"
                                                       : row.key);
    }
    return keys;
}

std::int64_t sum(const std::vector<SummaryRow>& rows)
{
    std::int64_t total = 0;
    for (const SummaryRow& row : rows) {
        total += row.value;
    }
    return total;
}

TEST(StatisticSummary, RowCountsPerChartKind)
{
    // The limit depends on both statistic and chart. Brands keep 6 rows, so a seventh key is
    // folded even though it is alone. Twenty cameras give 7 + 1 rows in a pie but 12 + 1 as bars,
    // and nine phone cameras are folded only in the pie.
    struct Case {
        const char* statistic;
        int keys;
        ChartStyle style;
        std::size_t rows;
        bool other;
    };
    const Case cases[] = {
        {"brands", 6, ChartStyle::pie, 6, false},
        {"brands", 6, ChartStyle::bar, 6, false},
        {"brands", 7, ChartStyle::pie, 7, true},
        {"brands", 7, ChartStyle::overTime, 7, true},
        {"cameras", 20, ChartStyle::pie, 8, true},
        {"cameras", 20, ChartStyle::bar, 13, true},
        {"phoneCameras", 9, ChartStyle::pie, 8, true},
        {"phoneCameras", 9, ChartStyle::bar, 9, false},
        {"countries", 12, ChartStyle::bar, 12, false},
    };
    for (const Case& c : cases) {
        const StatisticSummary summary(descending(c.keys), statistic(c.statistic), c.style, std::nullopt);
        const std::string name = std::string(c.statistic) + " " + std::string(rawValue(c.style));
        EXPECT_EQ(summary.listRows, summary.chartRows) << name;
        EXPECT_EQ(summary.chartRows.size(), c.rows) << name;
        EXPECT_EQ(summary.chartRows.back().isOther(), c.other) << name;
        // Folding must not lose items: the rows, with the smaller-items row, add up to the total.
        EXPECT_EQ(sum(summary.listRows), summary.total) << name;
    }
}

TEST(StatisticSummary, SmallerItemsCarriesTheRestAndItsShare)
{
    const StatisticSummary summary(descending(7), statistic("brands"), ChartStyle::pie, std::nullopt);
    const SummaryRow& other = summary.chartRows.back();
    EXPECT_EQ(other.label, "Smaller items");
    // Only k7 is left over after six rows, with 100 - 7 = 93 items out of 672.
    EXPECT_EQ(other.value, 93);
    EXPECT_EQ(summary.total, 99 + 98 + 97 + 96 + 95 + 94 + 93);
    EXPECT_DOUBLE_EQ(other.share, 93.0 / static_cast<double>(summary.total));
    EXPECT_EQ(summary.chartRows.front().label, "k1");
}

TEST(StatisticSummary, EmptyAndUnknownOnly)
{
    const StatisticSummary empty({}, statistic("brands"), ChartStyle::pie, std::nullopt);
    EXPECT_EQ(empty, StatisticSummary{});

    // Unknown items are reported separately. They enter neither the total nor the rows, so a
    // summary of nothing else has a count of 40 but no rows.
    const StatisticSummary unknown({{"", 40, true}}, statistic("brands"), ChartStyle::bar, std::nullopt);
    EXPECT_EQ(unknown.total, 0);
    EXPECT_EQ(unknown.unknown, 40);
    EXPECT_TRUE(unknown.listRows.empty());
    EXPECT_TRUE(unknown.chartRows.empty());

    // The chart runs over the pair of months, both ends included, even with no counts. The earlier
    // single month does not stretch it back to January.
    const StatisticSummary::Timeline timeline{Month::of(2020, 1), std::pair(Month::of(2020, 11), Month::of(2021, 2))};
    const StatisticSummary months({}, statistic("years").byMonth(), ChartStyle::bar, timeline);
    EXPECT_EQ(keysOf(months.chartRows), (std::vector<std::string>{"2020-11", "2020-12", "2021-01", "2021-02"}));
    EXPECT_EQ(months.chartRows.front().label, "NOV 20");
    // With nothing counted the share is 0, not the result of dividing by zero.
    EXPECT_EQ(months.chartRows.front().share, 0);
}

TEST(StatisticSummary, EqualCountsKeepTheirOrder)
{
    // "b" stands before "a" in the input and stays there: ties keep the order in which the counts
    // arrive and are not sorted by key.
    const std::vector<GroupCount> counts{{"b", 5, false}, {"a", 5, false}, {"c", 9, false}, {"", 2, true}};
    const StatisticSummary summary(counts, statistic("brands"), ChartStyle::bar, std::nullopt);
    EXPECT_EQ(keysOf(summary.listRows), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(summary.unknown, 2);
}

TEST(StatisticSummary, YearsFillGapsInTheChartOnly)
{
    const std::vector<GroupCount> counts{{"2015", 10, false}, {"2016", 10, false}, {"2019", 10, false}};
    // 2017 and 2018 appear in the chart with value 0 so that the time axis is continuous. The list
    // has no zero rows.
    const StatisticSummary summary(counts, statistic("years"), ChartStyle::bar, std::nullopt);
    EXPECT_EQ(keysOf(summary.chartRows), (std::vector<std::string>{"2015", "2016", "2017", "2018", "2019"}));
    EXPECT_EQ(summary.chartRows[2].value, 0);
    EXPECT_EQ(summary.chartRows[2].label, "2017");
    EXPECT_EQ(keysOf(summary.listRows), (std::vector<std::string>{"2015", "2016", "2019"}));
}

TEST(StatisticSummary, YearsWithAnEarlierRow)
{
    // Only 1998 falls into the earlier row. The years from 2006 have counts between 494 and 500,
    // far above the 3 and 2 of 2004 and 2005, so those two stay on the chart but drop into the
    // rest of the list.
    std::vector<GroupCount> counts{{"1998", 1, false}, {"2004", 3, false}, {"2005", 2, false}};
    for (int year = 2006; year <= 2013; ++year) {
        counts.push_back({std::to_string(year), 500.0 - year % 7, false});
    }
    const StatisticSummary summary(counts, statistic("years"), ChartStyle::bar, std::nullopt);
    EXPECT_EQ(keysOf(summary.chartRows).front(), "earlier");
    EXPECT_EQ(summary.chartRows.front().label, "Earlier");
    EXPECT_EQ(summary.chartRows.size(), 11U) << "earlier, then 2004 to 2013";
    const std::vector<std::string> list = keysOf(summary.listRows);
    ASSERT_EQ(list.size(), 8U);
    // The tail holds a single item, yet it keeps its own row and is not absorbed by smaller items.
    EXPECT_EQ(list[6], "earlier") << "six years, then the tail, then the rest";
    EXPECT_EQ(list[7], "other");
    EXPECT_EQ(sum(summary.listRows), summary.total);
}

TEST(StatisticSummary, FocalLengthsKeepBothTailsInTheList)
{
    // 14 and 17 make a shorter tail of 10, and 200 and 400 a longer tail of 13. The seven lengths
    // between have 154 to 265 items, rising with the length.
    std::vector<GroupCount> counts{{"14", 4, false}, {"17", 6, false}};
    for (int mm : {24, 28, 35, 50, 85, 105, 135}) {
        counts.push_back({std::to_string(mm), 130.0 + mm, false});
    }
    counts.push_back({"200", 10, false});
    counts.push_back({"400", 3, false});
    const Statistic focal = statistic("focalLengths").replacingDimension(Dimension::focalLength35());
    const StatisticSummary summary(counts, focal, ChartStyle::bar, std::nullopt);
    const std::vector<std::string> chart = keysOf(summary.chartRows);
    EXPECT_EQ(chart.front(), "shorter");
    EXPECT_EQ(chart.back(), "longer");
    EXPECT_EQ(chart.size(), 9U) << "shorter, 24 to 135, longer";
    // Longer (13) precedes shorter (10). The rest, 24 and 28 with 154 + 158 = 312 items, comes
    // last although it is larger than both tails.
    EXPECT_EQ(keysOf(summary.listRows),
        (std::vector<std::string>{"135", "105", "85", "50", "35", "longer", "shorter", "other"}))
        << "five lengths, the tails by count, then the rest";
}

TEST(StatisticSummary, FocalRangesListByCountChartInBucketOrder)
{
    // Seven ranges fit in the list, from 50 items down to 3. The two smallest, 2 and 1, are folded
    // into the last row. As bars, all nine appear in bucket order without folding.
    const std::vector<GroupCount> counts{{"<18", 1, false}, {"18-23", 2, false}, {"24-34", 30, false},
        {"35-49", 40, false}, {"50-69", 50, false}, {"70-104", 3, false}, {"105-199", 4, false}, {"200-399", 5, false},
        {"400+", 6, false}, {"unknown", 8, true}};
    const StatisticSummary bars(counts, statistic("focalRanges"), ChartStyle::bar, std::nullopt);
    EXPECT_EQ(keysOf(bars.chartRows),
        (std::vector<std::string>{"<18", "18-23", "24-34", "35-49", "50-69", "70-104", "105-199", "200-399", "400+"}));
    EXPECT_EQ(keysOf(bars.listRows),
        (std::vector<std::string>{"50-69", "35-49", "24-34", "400+", "200-399", "105-199", "70-104", "other"}));
    const StatisticSummary donut(counts, statistic("focalRanges"), ChartStyle::pie, std::nullopt);
    // A pie has no axis to keep in order, so it takes the ranked and folded rows of the list.
    EXPECT_EQ(donut.chartRows, bars.listRows);
    EXPECT_EQ(bars.unknown, 8);
}

} // namespace
} // namespace corvel
