/*
 * Checks the table that spreads a chart's rows over time columns and describes it in captions and
 * spoken text. The constructor takes a summary for the rows, one for the columns and a list of
 * split counts; it sorts the counts into cells, drops empty columns at both ends and derives the
 * extremes that set the heat levels. Folding columns and summing the rows left out work on a
 * finished table. The helpers below build small inputs, with keys that double as labels except for
 * the two special ones.
 */
#include "stats/OverTimeSummary.h"
#include "stats/AxisTails.h"

#include <gtest/gtest.h>

namespace corvel {
namespace {

using Cells = std::vector<std::int64_t>;
using Levels = std::vector<int>;
const std::string other(AxisTails::other);
const std::string earlier(AxisTails::earlier);
const std::string en = "en_US";

SummaryRow row(const std::string& key, std::int64_t value = 0)
{
    return SummaryRow{key, key == other ? "Smaller items" : key == earlier ? "Earlier" : key, value, 0};
}

// Fills the chart rows and the list rows alike, so a test gets the same rows whichever of them is
// read. Every row has the same value, which matters only where a caption shows a share.
StatisticSummary chartOf(const std::vector<std::string>& keys, std::int64_t value = 0)
{
    StatisticSummary summary;
    for (const std::string& key : keys) {
        summary.chartRows.push_back(row(key, value));
    }
    summary.listRows = summary.chartRows;
    return summary;
}

// A missing time makes the count undated. The unknown flag marks a count whose key is not known,
// which the table leaves out altogether.
SplitCount count(const std::string& key, std::optional<std::string> time, std::int64_t value, bool unknown = false)
{
    return SplitCount{key, std::move(time), value, unknown};
}

// Both ends are included: years(2018, 2022) gives five keys.
std::vector<std::string> years(int from, int to)
{
    std::vector<std::string> keys;
    for (int year = from; year <= to; ++year) {
        keys.push_back(std::to_string(year));
    }
    return keys;
}

std::vector<std::string> columnKeys(const OverTimeSummary& summary)
{
    std::vector<std::string> keys;
    for (const auto& column : summary.columns) {
        keys.push_back(column.key);
    }
    return keys;
}

TEST(OverTimeSummary, GathersCountsIntoRowsAndTrimsEmptyEnds)
{
    const OverTimeSummary summary(chartOf({"Canon", "Nikon", other}), chartOf(years(2018, 2022)),
        {
            count("Canon", "2019", 5), count("Canon", "2021", 3), count("Nikon", "2019", 2),
            count("Sony", "2020", 4), // no row of its own: the other row
            count("Canon", std::nullopt, 7), count("", "2019", 9, true), // the unknown key is never counted
            count("Canon", "1990", 6), // no column and no earlier column
        });
    // 2018 and 2022 hold no counts and are trimmed. Cell positions from here on refer to the
    // remaining columns, so index 0 is 2019.
    EXPECT_EQ(columnKeys(summary), years(2019, 2021));
    ASSERT_EQ(summary.rows.size(), 3U);
    EXPECT_EQ(summary.rows[0].cells, (Cells{5, 0, 3}));
    // Undated counts are kept beside the cells and do not enter them, so they affect neither the
    // extremes nor the heat levels.
    EXPECT_EQ(summary.rows[0].undated, 7);
    EXPECT_EQ(summary.rows[1].cells, (Cells{2, 0, 0}));
    EXPECT_EQ(summary.rows[2].cells, (Cells{0, 4, 0}));
    EXPECT_EQ(summary.rows[0].first, 0U);
    EXPECT_EQ(summary.rows[0].last, 2U);
    EXPECT_EQ(summary.rows[0].busiest, 0U);
    EXPECT_EQ(summary.rows[2].busiest, 1U);
    // The other row's 4 is neither the largest nor the smallest.
    EXPECT_EQ(summary.largest, (OverTimeSummary::Cell{0, 0, 5}));
    // Empty cells are not candidates for the smallest count; otherwise it would be 0 here.
    EXPECT_EQ(summary.smallest, 2);
    EXPECT_EQ(summary.low, 2);
    EXPECT_EQ(summary.high, 5);
    EXPECT_FALSE(summary.byMonth);
    EXPECT_EQ(summary.undatedTotal(), 7);
    EXPECT_EQ(summary.mostCaption(en), "Most: 5 in 2019");
}

TEST(OverTimeSummary, WithoutAnOtherRowStrangersAreDropped)
{
    const OverTimeSummary summary(chartOf({"Canon"}), chartOf({earlier, "2019", "2020"}),
        {count("Sony", "2019", 4), count("Canon", "2001", 6), count("Canon", "2020", 1)});
    ASSERT_EQ(summary.rows.size(), 1U);
    // The year 2001 has no column of its own and lands in the earlier column.
    EXPECT_EQ(summary.rows[0].cells, (Cells{6, 0, 1}));
    // The earlier column is left out of the scale, so low and high are both 1 from the 2020 cell.
    // When they are equal any positive count gets level 4, as does the 6 that lies above the
    // scale.
    EXPECT_EQ(summary.rows[0].levels, (Levels{4, 0, 4}));
    EXPECT_EQ(summary.largest, (OverTimeSummary::Cell{0, 2, 1}));
}

TEST(OverTimeSummary, NoUsableColumnsLeaveOnlyUndatedCounts)
{
    // This table gets no columns at all, so the 2019 count has nowhere to go. The next one has two
    // month columns, but with only an undated count both are trimmed away.
    const OverTimeSummary noTime(chartOf({"Canon"}), chartOf({}), {count("Canon", "2019", 3), count("Canon", {}, 2)});
    const OverTimeSummary undatedMonths(chartOf({"Canon"}), chartOf({"2024-01", "2024-02"}), {count("Canon", {}, 2)});
    for (const OverTimeSummary* summary : {&noTime, &undatedMonths}) {
        EXPECT_TRUE(summary->columns.empty());
        ASSERT_EQ(summary->rows.size(), 1U);
        EXPECT_TRUE(summary->rows[0].cells.empty());
        EXPECT_TRUE(summary->rows[0].levels.empty());
        EXPECT_EQ(summary->rows[0].undated, 2);
        EXPECT_EQ(summary->rows[0].first, std::nullopt);
        EXPECT_EQ(summary->rows[0].busiest, std::nullopt);
        EXPECT_EQ(summary->largest, std::nullopt);
        EXPECT_EQ(summary->smallest, std::nullopt);
        // Without any filled cell the scale is 0 to 0, while the optional results stay empty;
        // callers must check those before use.
        EXPECT_EQ(summary->low, 0);
        EXPECT_EQ(summary->high, 0);
        EXPECT_EQ(summary->spanLine(summary->rows[0]), std::nullopt);
        EXPECT_EQ(summary->mostCaption(en), std::nullopt);
    }
    EXPECT_FALSE(noTime.byMonth);
    // Still true after every month column was trimmed, so the flag cannot be read off the columns
    // that remain.
    EXPECT_TRUE(undatedMonths.byMonth);
}

TEST(OverTimeSummary, InnerEmptyColumnsStayAndTiesKeepTheEarliestCell)
{
    const OverTimeSummary summary(chartOf({"A", "B"}), chartOf(years(2010, 2014)),
        {count("A", "2011", 3), count("B", "2011", 8), count("B", "2013", 8), count("A", "2013", 8)});
    // 2010 and 2014 go, but the empty 2012 stays between two filled years so that the time axis
    // has no hidden gap.
    EXPECT_EQ(columnKeys(summary), years(2011, 2013));
    EXPECT_EQ(summary.rows[0].levels[1], 0);
    EXPECT_EQ(summary.rows[1].levels[1], 0);
    // Three cells hold 8. Rows are compared before columns, so row 0 wins with its third column
    // although row 1 reaches 8 in an earlier year. Within a row the first column wins a tie.
    EXPECT_EQ(summary.largest, (OverTimeSummary::Cell{0, 2, 8}));
    EXPECT_EQ(summary.rows[1].busiest, 0U);
}

TEST(OverTimeSummary, ExtremesFallBackToTheWholeTable)
{
    const OverTimeSummary summary(
        chartOf({"A", other}), chartOf({earlier, "2019"}), {count("A", "1999", 2), count("Z", "2019", 30)});
    // The only filled cells lie in the earlier column or the other row, and neither may supply an
    // extreme. The scale then uses all filled cells, 2 to 30, so that they still get levels.
    EXPECT_EQ(summary.largest, std::nullopt);
    EXPECT_EQ(summary.smallest, std::nullopt);
    EXPECT_EQ(summary.low, 2);
    EXPECT_EQ(summary.high, 30);
    EXPECT_EQ(summary.rows[0].levels, (Levels{1, 0}));
    EXPECT_EQ(summary.rows[1].levels, (Levels{0, 4}));
    EXPECT_EQ(summary.mostCaption(en), std::nullopt);
}

TEST(OverTimeSummary, HeatLevelsFollowALogScale)
{
    const struct {
        std::int64_t count, low, high;
        int level;
    } cases[] = {
        {10, 10, 1000, 1},
        {31, 10, 1000, 1},
        {32, 10, 1000, 2},
        {100, 10, 1000, 3},
        {316, 10, 1000, 3},
        {317, 10, 1000, 4},
        {1000, 10, 1000, 4},
        {5000, 10, 1000, 4},
        {3, 10, 1000, 1},
        {0, 10, 1000, 0},
        {-4, 10, 1000, 0},
        {7, 0, 1000, 4},
        {7, 7, 7, 4},
        {7, 9, 3, 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OverTimeSummary::level(c.count, c.low, c.high), c.level)
            << c.count << " in " << c.low << "…" << c.high;
    }
}

TEST(OverTimeSummary, FoldingGathersTheFirstColumnsIntoEarlier)
{
    const OverTimeSummary summary(chartOf({"A", "B"}), chartOf(years(2020, 2024)),
        {count("A", "2020", 1), count("A", "2021", 2), count("A", "2023", 4), count("A", "2024", 3),
            count("B", "2024", 1)});
    // The argument is the number of columns to end up with. One column would leave no room beside
    // the earlier one, and five already fit, so both return the table unchanged.
    EXPECT_EQ(summary.folded(1), summary);
    EXPECT_EQ(summary.folded(5), summary);
    const OverTimeSummary folded = summary.folded(2);
    ASSERT_EQ(folded.columns.size(), 2U);
    EXPECT_EQ(folded.columns[0], (OverTimeSummary::Column{earlier, "Earlier", "Earlier"}));
    EXPECT_EQ(folded.columns[1].key, "2024");
    // The years 2020 to 2023 are summed into the first column: 1 + 2 + 0 + 4 = 7. The extremes are
    // worked out again afterwards, because the former largest cell, the 4 of 2023, is now inside
    // it.
    EXPECT_EQ(folded.rows[0].cells, (Cells{7, 3}));
    EXPECT_EQ(folded.rows[1].cells, (Cells{0, 1}));
    // The earlier column never holds the largest cell.
    EXPECT_EQ(folded.largest, (OverTimeSummary::Cell{0, 1, 3}));
    EXPECT_EQ(folded.low, 1);

    // A table whose first column is already the earlier one keeps it.
    const OverTimeSummary withEarlier(chartOf({"A"}), chartOf({earlier, "2023", "2024"}),
        {count("A", "1990", 1), count("A", "2023", 2), count("A", "2024", 3)});
    EXPECT_EQ(withEarlier.folded(2).columns[0], withEarlier.columns[0]);
    // The existing earlier count is added to the newly folded year: 1 + 2 = 3.
    EXPECT_EQ(withEarlier.folded(2).rows[0].cells, (Cells{3, 3}));
}

TEST(OverTimeSummary, RestRowSumsEveryRowNotShown)
{
    const OverTimeSummary summary(chartOf({"A", "B", other}), chartOf(years(2020, 2022)),
        {count("A", "2020", 4), count("B", "2021", 2), count("Z", "2022", 1), count("B", {}, 5), count("Z", {}, 1)});
    // No rows are listed as shown, so all three are summed, undated counts included: 5 + 1 = 6.
    // The summary row passed in is handed back as it is.
    const OverTimeSummary::Row all = summary.rowOrRest(row(other, 12), {});
    EXPECT_EQ(all.row, row(other, 12));
    EXPECT_EQ(all.cells, (Cells{4, 2, 1}));
    EXPECT_EQ(all.undated, 6);
    EXPECT_EQ(all.first, 0U);
    EXPECT_EQ(all.last, 2U);

    // Listing the other row as shown does not remove its counts, since the rest row stands in its
    // place. Only A is left out, so the cells are B's 2 and the other row's 1.
    const OverTimeSummary::Row rest = summary.rowOrRest(row(other, 8), {row("A"), row(other)});
    EXPECT_EQ(rest.cells, (Cells{0, 2, 1}));
    EXPECT_EQ(rest.busiest, 1U);
    // Levels use the table's own scale (low 2, high 4), not the rest row's.
    EXPECT_EQ(rest.levels, (Levels{0, 1, 1}));

    // A key that has its own row returns that row; summing applies to the other key alone.
    EXPECT_EQ(summary.rowOrRest(row("B"), {}), *summary.row("B"));
    EXPECT_EQ(summary.row("C"), std::nullopt);
}

TEST(OverTimeSummary, SpanLinesNameTheStretchAndTheBusiestColumn)
{
    std::vector<SplitCount> counts;
    for (int year = 2015; year <= 2024; ++year) {
        counts.push_back(count("A", std::to_string(year), year == 2019 ? 9 : 1));
    }
    counts.push_back(count("B", "2019", 3));
    const OverTimeSummary summary(chartOf({"A", "B"}), chartOf(years(2015, 2024)), counts);
    const auto line = summary.spanLine(summary.rows[0]);
    ASSERT_TRUE(line);
    // The variants go from longest to shortest, so a caller can take the first that fits. The
    // spoken form uses words instead of the dash and the dot.
    EXPECT_EQ(line->variants(), (std::vector<std::string>{"2015 \u2013 2024 \u00B7 most in 2019",
                                    "2015 \u2013 2024 \u00B7 2019", "2015 \u2013 2024"}));
    EXPECT_EQ(line->full(), "2015 \u2013 2024 \u00B7 most in 2019");
    EXPECT_EQ(line->spoken, "2015 to 2024, most in 2019");
    EXPECT_EQ(line->busiest, "2019");

    const auto single = summary.spanLine(summary.rows[1]);
    ASSERT_TRUE(single);
    // With a single filled column there is nothing to compare, so the busiest part is dropped and
    // one variant is left.
    EXPECT_EQ(single->span, "2019 only");
    EXPECT_EQ(single->spoken, "2019 only");
    EXPECT_EQ(single->busiest, std::nullopt);
    EXPECT_EQ(single->variants(), std::vector<std::string>{"2019 only"});
}

TEST(OverTimeSummary, AnEarlierBusiestColumnIsNamedByTheColumnAfterIt)
{
    const OverTimeSummary summary(
        chartOf({"A"}), chartOf({earlier, "2015", "2016"}), {count("A", "2001", 9), count("A", "2016", 2)});
    const auto line = summary.spanLine(summary.rows[0]);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->span, "Earlier \u2013 2016");
    // The earlier column has no date of its own, so its end is given by the next column. That
    // column is 2015 although it holds no counts here.
    EXPECT_EQ(line->mostPhrase, "most before 2015");
    EXPECT_EQ(line->busiestShort, "before 2015");
    EXPECT_EQ(line->spoken, "Earlier to 2016, most before 2015");
}

TEST(OverTimeSummary, MonthColumnsUseShortAndSpokenMonthNames)
{
    const OverTimeSummary summary(chartOf({"A"}, 100), chartOf({"2020-01", "2021-05", "2024-03"}),
        {count("A", "2020-01", 1), count("A", "2021-05", 3), count("A", "2024-03", 1)});
    EXPECT_TRUE(summary.byMonth);
    // The visible label is short and in capitals, while the spoken one has the full month name for
    // a screen reader.
    EXPECT_EQ(summary.columns[0].longLabel, "JAN 2020");
    EXPECT_EQ(summary.columns[0].spokenLabel(), "January 2020");
    const auto line = summary.spanLine(summary.rows[0]);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->span, "JAN 2020 \u2013 MAR 2024");
    EXPECT_EQ(line->spoken, "January 2020 to March 2024, most in May 2021");
    EXPECT_EQ(summary.cellSpokenLabel(summary.rows[0], 1, en), "May 2021, 3 photos");
    // The share is the cell's 3 out of the row's summary value of 100.
    EXPECT_EQ(summary.cellCaption(summary.rows[0], 1, en), "MAY 2021 \u00B7 3 \u00B7 3%");
}

TEST(OverTimeSummary, CellCaptionsAndSpokenLabels)
{
    const OverTimeSummary summary(chartOf({"A"}, 10283), chartOf(years(2018, 2020)),
        {count("A", "2018", 1), count("A", "2019", 1234), count("A", "2020", 2)});
    const OverTimeSummary::Row& a = summary.rows[0];
    // 1,234 of 10,283 is 12 percent. The divisor is the summary value and not the sum of the
    // cells, which is 1,237 and would give nearly 100 percent.
    EXPECT_EQ(summary.cellCaption(a, 1, en), "2019 \u00B7 1,234 \u00B7 12%");
    EXPECT_EQ(summary.cellSpokenLabel(a, 0, en), "2018, 1 photo");
    EXPECT_EQ(summary.cellSpokenLabel(a, 2, en), "2020, 2 photos");

    // The captions read the row passed in, so a changed copy is enough and the table itself stays
    // as built. An empty cell shows its zero without a share.
    OverTimeSummary::Row empty = a;
    empty.cells = {0, 0, 0};
    EXPECT_EQ(summary.cellCaption(empty, 1, en), "2019 \u00B7 0");
    EXPECT_EQ(summary.cellSpokenLabel(empty, 1, en), "2019, no photos");
    // A row whose summary value is 0 gets a share of 0, not a division by zero.
    OverTimeSummary::Row valueless = a;
    valueless.row.value = 0;
    EXPECT_EQ(summary.cellCaption(valueless, 1, en), "2019 \u00B7 1,234 \u00B7 0%");
}

} // namespace
} // namespace corvel
