/*
 * Checks what a share card prints for a statistic: which rows it keeps, how the rest are folded
 * into one row, which layout it picks and how its line of context reads. The helpers make an input
 * from a list of plain counts, and the card derives its rows, folded keys, layout and context from
 * that input when it is constructed. Rows for the chart are passed separately from the rows for
 * the list, since folding changes only the latter. One test also runs the statistic and over-time
 * summaries, so that their folded rows and the card's carry the same label.
 */
#include "views/ShareCard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "stats/NumberText.h"
#include "stats/OverTimeSummary.h"
#include "stats/StatisticSummary.h"

namespace corvel {
namespace {

// The id must be one that Statistic::all() contains, because the search result is dereferenced
// directly.
const Statistic& statistic(const std::string& id)
{
    const auto& all = Statistic::all();
    return *std::find_if(all.begin(), all.end(), [&](const Statistic& s) { return s.id == id; });
}

// Keys and labels follow the position, so value number 6 becomes "k6" and "Row 6". Shares stay 0
// because the card is given a total to work from.
std::vector<SummaryRow> rowsOf(const std::vector<std::int64_t>& values)
{
    std::vector<SummaryRow> rows;
    for (std::size_t i = 0; i < values.size(); ++i) {
        rows.push_back({"k" + std::to_string(i), "Row " + std::to_string(i), values[i], 0.0});
    }
    return rows;
}

std::vector<std::string> keysOf(const std::vector<SummaryRow>& rows)
{
    std::vector<std::string> keys;
    for (const SummaryRow& row : rows) {
        keys.push_back(row.key);
    }
    return keys;
}

ShareCard::Input inputFor(const std::string& id, std::vector<SummaryRow> rows, ChartStyle style)
{
    ShareCard::Input input;
    input.statistic = statistic(id);
    input.rows = std::move(rows);
    // Copied from input.rows, not from the parameter, which has been moved from by now.
    input.chartRows = input.rows;
    for (const SummaryRow& row : input.rows) {
        input.total += row.value;
    }
    input.style = style;
    return input;
}

TEST(ShareCard, SevenRowsPrintWholeAndEightFoldTheRest)
{
    const ShareCard seven(inputFor("brands", rowsOf({9, 8, 7, 6, 5, 4, 3}), ChartStyle::bar));
    EXPECT_EQ(seven.rows.size(), 7u);
    EXPECT_TRUE(seven.foldedKeys.empty());

    // With eight rows the first six stay and the last two become one: 3 + 2 = 5, out of a total of
    // 44. The card therefore still prints seven rows.
    const ShareCard eight(inputFor("brands", rowsOf({9, 8, 7, 6, 5, 4, 3, 2}), ChartStyle::bar));
    ASSERT_EQ(eight.rows.size(), 7u);
    EXPECT_EQ(keysOf(std::vector(eight.rows.begin(), eight.rows.begin() + 6)),
        (std::vector<std::string>{"k0", "k1", "k2", "k3", "k4", "k5"}));
    const SummaryRow& smaller = eight.rows.back();
    EXPECT_TRUE(smaller.isOther());
    EXPECT_EQ(smaller.label, "Smaller items");
    EXPECT_EQ(smaller.value, 5);
    EXPECT_DOUBLE_EQ(smaller.share, 5.0 / 44.0);
    EXPECT_EQ(eight.foldedKeys, (std::vector<std::string>{"k6", "k7"}));
    EXPECT_EQ(eight.chartRows.size(), 8u) << "the chart keeps every row";
}

TEST(ShareCard, FoldingWithoutATotalGivesNoShareAndFoldsTheEnginesOtherRow)
{
    std::vector<SummaryRow> rows = rowsOf({1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    // This row is itself a collection of smaller brands. It is folded with k6, k7 and k9 into one
    // row of value 4, so the result does not show two such rows.
    rows[8] = SummaryRow{std::string(AxisTails::other), "Other brands", 1, 0.1};
    const std::vector<SummaryRow> folded = ShareCard::foldedRows(rows, 0);
    ASSERT_EQ(folded.size(), 7u);
    EXPECT_EQ(folded.back().value, 4);
    // With a total of 0 the share is set to 0 and not divided.
    EXPECT_EQ(folded.back().share, 0.0);
    EXPECT_EQ(std::count_if(folded.begin(), folded.end(), [](const SummaryRow& row) { return row.isOther(); }), 1);
}

TEST(ShareCard, TheFoldedRowReadsTheSameInEveryChartListAndCard)
{
    // Twenty cameras and ten brands: more than any chart, list or card shows on its own.
    for (const auto& [id, keys] : {std::pair<std::string, int>{"cameras", 20}, {"brands", 10}}) {
        std::vector<GroupCount> counts;
        std::vector<SplitCount> byYear;
        for (int index = 0; index < keys; ++index) {
            const std::string key = "Key " + std::to_string(index);
            counts.push_back({key, static_cast<double>(100 - index)});
            byYear.push_back({key, "2020", 100 - index});
        }
        // All split counts fall in 2020, so a single year is enough for the over-time summary.
        const StatisticSummary years({{"2020", 5000}}, statistic("years"), ChartStyle::bar, std::nullopt);
        for (const ChartStyle style : {ChartStyle::pie, ChartStyle::bar, ChartStyle::overTime}) {
            const StatisticSummary summary(counts, statistic(id), style, std::nullopt);
            ShareCard::Input input = inputFor(id, summary.listRows, style);
            input.chartRows = summary.chartRows;
            const ShareCard card(input);
            // Gathers the rows from all four places, so that one loop can compare their labels.
            std::vector<SummaryRow> shown = summary.listRows;
            shown.insert(shown.end(), summary.chartRows.begin(), summary.chartRows.end());
            shown.insert(shown.end(), card.rows.begin(), card.rows.end());
            for (const OverTimeSummary::Row& row : OverTimeSummary(summary, years, byYear).folded(4).rows) {
                shown.push_back(row.row);
            }
            const auto others
                = std::count_if(shown.begin(), shown.end(), [](const SummaryRow& row) { return row.isOther(); });
            // Guards the loop below, which would pass without checking anything if no row had been
            // folded.
            EXPECT_GE(others, 4) << id << ": a folded row in the list, the chart, the card and over time";
            for (const SummaryRow& row : shown) {
                if (row.isOther()) {
                    EXPECT_EQ(row.label, "Smaller items") << id;
                }
            }
        }
    }
}

TEST(ShareCard, YearsShowTheSixBusiestInTallPanel)
{
    std::vector<SummaryRow> years;
    for (int year = 2010; year < 2024; ++year) {
        // 2012 and 2020 tie at 50, and the other years get their last two digits as the value, so
        // 2023 has 23.
        const std::int64_t value = year == 2012 || year == 2020 ? 50 : year - 2000;
        years.push_back({std::to_string(year), std::to_string(year), value, 0.0});
    }
    // Has the largest value, yet must not appear among the busiest years, as it is not a single
    // year.
    years.insert(years.begin(), SummaryRow{std::string(AxisTails::other), "Earlier", 500, 0.0});
    const ShareCard card(inputFor("years", years, ChartStyle::bar));
    // Ordered by count, with the earlier year first in a tie. 2019 follows 2021 because 2020 is
    // already at the top. The years left out are not reported as folded.
    EXPECT_EQ(keysOf(card.rows), (std::vector<std::string>{"2012", "2020", "2023", "2022", "2021", "2019"}));
    EXPECT_TRUE(card.foldedKeys.empty());
    EXPECT_EQ(card.layout, ShareCard::Layout::tallPanel);
}

TEST(ShareCard, LayoutFollowsTheStatisticAndStyle)
{
    const auto rows = rowsOf({3, 2, 1});
    EXPECT_EQ(ShareCard(inputFor("brands", rows, ChartStyle::pie)).layout, ShareCard::Layout::standard);
    EXPECT_EQ(ShareCard(inputFor("brands", rows, ChartStyle::bar)).layout, ShareCard::Layout::standard);
    // The same rows as above, so the tall panel comes from the style here and from the statistic
    // in the next line.
    EXPECT_EQ(ShareCard(inputFor("brands", rows, ChartStyle::overTime)).layout, ShareCard::Layout::tallPanel);
    EXPECT_EQ(ShareCard(inputFor("years", rows, ChartStyle::bar)).layout, ShareCard::Layout::tallPanel);
}

TEST(ShareCard, ContextJoinsItsPartsInOrder)
{
    ShareCard::Input input = inputFor("brands", rowsOf({1}), ChartStyle::overTime);
    // A total of 1 gives the singular, and parts that are not set leave no separator behind.
    EXPECT_EQ(ShareCard(input).context, "1 photo · Over time");
    input.isSample = true;
    input.isPartial = true;
    input.total = 2000;
    // The span prints as years alone until hasCountedRange is set, and then with its months.
    input.span = ShareCard::MonthSpan{Month::of(2019, 4), Month::of(2024, 2)};
    input.split = Split::byId("camera");
    ASSERT_TRUE(input.split);
    // The count is grouped the way the process's locale groups it: "2,000" in English.
    const std::string count = NumberText::count(2000);
    EXPECT_EQ(ShareCard(input).context,
        "Sample library · " + count + " photos so far · 2019 – 2024 · Split by Camera · Over time");
    input.hasCountedRange = true;
    // A bar chart adds no words of its own, so the context now ends with the span.
    input.style = ChartStyle::bar;
    input.split.reset();
    input.isPartial = false;
    EXPECT_EQ(ShareCard(input).context, "Sample library · " + count + " photos · APR 2019 – FEB 2024");
}

} // namespace
} // namespace corvel
