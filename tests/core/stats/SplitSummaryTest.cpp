/*
 * Exercises the path from counted rows to the coloured parts of each bar. Rows are folded onto the
 * keys of a chart and a list, then a rule picks the series: one set shared by the bars, ranks
 * within each bar, or fixed steps. Each bar gets one segment per series, in series order, so
 * segments of different bars can be added by position. The SplitSeriesRules tests feed cells
 * straight to the rules, while the SplitSummary tests go through the constructor and also cover
 * merging and the "mostly" value.
 */
#include "stats/SplitSummary.h"
#include "stats/AxisTails.h"
#include "stats/SplitSeriesRules.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace corvel {
namespace {

using Kind = SplitSummary::Kind;
using Segment = SplitSummary::Segment;
using Series = SplitSummary::Series;
using Cells = SplitSummary::Cells;
using Keys = std::vector<std::string>;
const std::string other(AxisTails::other);
const std::string earlier(AxisTails::earlier);
const std::optional<std::string> none;

const Statistic& statistic(std::string_view id)
{
    const auto& all = Statistic::all();
    // The id must be in the catalogue, because the search result is dereferenced directly.
    return *std::find_if(all.begin(), all.end(), [&](const Statistic& s) { return s.id == id; });
}

StatisticSummary summaryWith(const Keys& chart, const Keys& list)
{
    // The tests using this depend on which keys are present and in which order; the numbers in the
    // rows stay 0 and the counts come from the split rows instead.
    StatisticSummary summary;
    for (const std::string& key : chart) {
        summary.chartRows.push_back(SummaryRow{key, key, 0, 0});
    }
    for (const std::string& key : list) {
        summary.listRows.push_back(SummaryRow{key, key, 0, 0});
    }
    return summary;
}

SplitSummary summarise(std::string_view statisticId, std::string_view splitId, const Keys& chart, const Keys& list,
    const std::vector<SplitCount>& rows)
{
    // The series order is built from all the rows, including those whose key has no bar of its
    // own, so such rows still influence the ranking.
    return SplitSummary(
        statistic(statisticId), summaryWith(chart, list), rows, SeriesOrder(rows), *Split::byId(splitId));
}

std::vector<std::int64_t> valuesOf(const std::vector<Segment>& segments)
{
    std::vector<std::int64_t> values;
    for (const Segment& segment : segments) {
        values.push_back(segment.value);
    }
    return values;
}

Keys seriesIds(const SplitSummary& summary)
{
    Keys ids;
    for (const Series& series : summary.series) {
        ids.push_back(series.id);
    }
    return ids;
}

TEST(SplitSummary, SharedSeriesAreTheLargestValuesOverAllBars)
{
    // Canon totals 5 + 2 = 7, ahead of Leica 4, Nikon 3 and Sony 1. The flagged row's 50 is left
    // out of the totals. Peru is not a chart key, so its Leica count moves to the smaller-items
    // bar.
    const SplitSummary summary = summarise("countries", "brand", {"France", "Japan", other}, {"France", "Japan", other},
        {
            {"France", "Canon", 5, false},
            {"France", "Nikon", 3, false},
            {"Japan", "Canon", 2, false},
            {"Japan", "Sony", 1, false},
            {"Japan", none, 2, false},
            {"Peru", "Leica", 4, false},
            {"unknown", "Canon", 50, true},
        });
    EXPECT_EQ(summary.rule, Split::Rule::sharedSeries);
    EXPECT_EQ(seriesIds(summary), (Keys{"Canon", "Leica", "Nikon", "Sony", SplitSummary::unknownKey}));
    EXPECT_EQ(summary.series[0], (Series{"Canon", Kind::named(0), "Canon", 7}));
    EXPECT_EQ(summary.series[4], (Series{SplitSummary::unknownKey, Kind::unknown(), "Unknown brand", 2}));
    // A bar keeps a zero segment for each series it lacks, which keeps positions aligned with the
    // series list.
    EXPECT_EQ(valuesOf(summary.barSegments("France")), (std::vector<std::int64_t>{5, 0, 3, 0, 0}));
    EXPECT_EQ(valuesOf(summary.barSegments(other)), (std::vector<std::int64_t>{0, 4, 0, 0, 0}));
    EXPECT_EQ(summary.barSegments("France")[1], (Segment{"Leica", Kind::named(1), "Leica", "Leica", 0}));
    EXPECT_EQ(summary.barSegments("France")[4],
        (Segment{SplitSummary::unknownKey, Kind::unknown(), none, "Unknown brand", 0}));
    // A folded key has no bar under its own name, and asking for one gives an empty result.
    EXPECT_TRUE(summary.barSegments("Peru").empty());
    // The share is taken of the whole bar, unknown items included: 5 of 5 + 3 for France, 2 of 2 +
    // 1 + 2 for Japan. In Japan the unknown count equals Canon's, and the named value wins.
    EXPECT_EQ(summary.mostly.at("France"), (SplitSummary::Mostly{"Canon", "Canon", 5, 5.0 / 8}));
    EXPECT_EQ(summary.mostly.at("Japan"), (SplitSummary::Mostly{"Canon", "Canon", 2, 2.0 / 5}));
    EXPECT_FALSE(summary.isAllUnknown());
}

TEST(SplitSummary, SharedSeriesGatherValuesBeyondTheFourLargest)
{
    const std::vector<SplitCount> rows{
        {"France", "A", 9, false}, {"France", "B", 8, false}, {"France", "C", 7, false}, {"France", "D", 6, false}};
    SeriesOrder order(rows);
    // A fifth value in the order is enough to create the gathering series, even though no cell
    // holds it and its total is therefore 0. With exactly four values, as in the second summary,
    // the series is left out.
    order.values.push_back(GroupCount{"E", 1, false});
    const SplitSummary summary(
        statistic("countries"), summaryWith({"France"}, {"France"}), rows, order, *Split::byId("brand"));
    EXPECT_EQ(seriesIds(summary), (Keys{"A", "B", "C", "D", SplitSummary::otherKey}));
    EXPECT_EQ(summary.series.back(), (Series{SplitSummary::otherKey, Kind::other(), "Other brands", 0}));

    const SplitSummary four(
        statistic("countries"), summaryWith({"France"}, {"France"}), rows, SeriesOrder(rows), *Split::byId("brand"));
    EXPECT_EQ(seriesIds(four), (Keys{"A", "B", "C", "D"}));
}

TEST(SplitSeriesRules, SharedSeriesAddOtherAndUnknownForStrayCells)
{
    // The order passed in knows only A and reports no unknown items, yet the cells hold Z and an
    // absent value. Those counts get the other and unknown series, so that no items of a bar are
    // lost.
    const Split brand = *Split::byId("brand");
    const auto result = SplitSeriesRules::sharedSeries(
        {"x", "y"}, {{"x", {{"A", 2}, {"Z", 1}}}, {"y", {{none, 3}}}}, brand, {GroupCount{"A", 2, false}}, 0);
    ASSERT_EQ(result.series.size(), 3U);
    EXPECT_EQ(result.series[0], (Series{"A", Kind::named(0), "A", 2}));
    EXPECT_EQ(result.series[1], (Series{SplitSummary::otherKey, Kind::other(), "Other brands", 1}));
    EXPECT_EQ(result.series[2], (Series{SplitSummary::unknownKey, Kind::unknown(), "Unknown brand", 3}));
    EXPECT_EQ(valuesOf(result.segments.at("y")), (std::vector<std::int64_t>{0, 0, 3}));
}

TEST(SplitSeriesRules, EachBarRanksItsOwnValues)
{
    // Here a series is a rank, not a value: rank 0 adds the 3 of "two" and the 5 of "five" to make
    // 8. Ranks past the fourth go to other (1 + 0), and absent values go to unknown instead of
    // taking a rank. The bar "empty" has no cells at all.
    const Split camera = *Split::byId("camera");
    const auto result = SplitSeriesRules::eachBarsOwn({"two", "five", "empty"},
        {{"two", {{"Canon \u00B7 R5", 3}, {"Canon \u00B7 R6", 3}}},
            {"five", {{"a", 5}, {"b", 4}, {"c", 3}, {"d", 2}, {"e", 1}, {"f", 0}, {none, 2}}}},
        camera, statistic("lenses"));
    ASSERT_EQ(result.series.size(), 6U);
    EXPECT_EQ(result.series[0], (Series{SplitSummary::rankKey(0), Kind::named(0), "Most used", 8}));
    EXPECT_EQ(result.series[3], (Series{SplitSummary::rankKey(3), Kind::named(3), "Fourth", 2}));
    EXPECT_EQ(result.series[4], (Series{SplitSummary::otherKey, Kind::other(), "Other cameras", 1}));
    EXPECT_EQ(result.series[5], (Series{SplitSummary::unknownKey, Kind::unknown(), "Unknown camera", 2}));
    // Rank keys begin with a null character. The explicit length is needed, because a string built
    // from the literal alone would stop there and be empty.
    EXPECT_EQ(SplitSummary::rankKey(3), std::string("\0rank3", 6));

    const auto& two = result.segments.at("two");
    // Equal counts are ranked by value; the label is the camera's model part.
    EXPECT_EQ(two[0], (Segment{SplitSummary::rankKey(0), Kind::named(0), "Canon \u00B7 R5", "R5", 3}));
    // A rank the bar cannot fill keeps its place with value 0. It has no key, and the name of the
    // rank serves as its label.
    EXPECT_EQ(two[2], (Segment{SplitSummary::rankKey(2), Kind::named(2), none, "Third", 0}));
    EXPECT_EQ(two[3], (Segment{SplitSummary::rankKey(3), Kind::named(3), none, "Fourth", 0}));
    EXPECT_EQ(valuesOf(result.segments.at("five")), (std::vector<std::int64_t>{5, 4, 3, 2, 1, 2}));
    EXPECT_EQ(valuesOf(result.segments.at("empty")), (std::vector<std::int64_t>{0, 0, 0, 0, 0, 0}));
}

TEST(SplitSeriesRules, APhonesOwnLensesAreNamedByTheirRole)
{
    const Split lens = *Split::byId("lensName");
    const Statistic& cameras = statistic("cameras");
    // The bar's key supplies the phone: the part after the separator must equal the start of the
    // lens name for the role alone to be shown, with a capital letter.
    const std::string phone = "Apple \u00B7 iPhone 15 Pro";
    EXPECT_EQ(SplitSeriesRules::segmentLabel("iPhone 15 Pro \u00B7 main", lens, phone, cameras), "Main");
    EXPECT_EQ(SplitSeriesRules::segmentLabel("iPhone 15 Pro \u00B7 ultra wide", lens, phone, cameras), "Ultra wide");
    // A lens of another phone keeps its full name, since the role alone would suggest it belonged
    // to the phone of this bar.
    EXPECT_EQ(SplitSeriesRules::segmentLabel("iPhone 14 \u00B7 telephoto", lens, phone, cameras),
        "iPhone 14 \u00B7 telephoto");
    EXPECT_EQ(SplitSeriesRules::segmentLabel("EF 50mm f/1.8", lens, phone, cameras), "EF 50mm f/1.8");
    // Only the cameras statistic names a lens by its role.
    EXPECT_EQ(SplitSeriesRules::segmentLabel("iPhone 15 Pro \u00B7 main", lens, "iPhone 15 Pro", statistic("brands")),
        "iPhone 15 Pro \u00B7 main");
}

TEST(SplitSeriesRules, OrderedSeriesFollowTheFixedSteps)
{
    // Each kind carries the range's fixed position, so 24-34 is step 2 and 50-69 step 4 even
    // though the steps between and before them have no series. A range outside the list takes the
    // last step, 8. The 400+ cell is 0 and creates no series.
    const Split focal = *Split::byId("focalRange");
    const int steps = 9;
    const auto result = SplitSeriesRules::ordered({"Canon", "Nikon"},
        {{"Canon", {{"50-69", 20}, {"weird", 1}, {"24-34", 9}}}, {"Nikon", {{"50-69", 1}, {none, 4}, {"400+", 0}}}},
        focal);
    ASSERT_EQ(result.series.size(), 4U);
    EXPECT_EQ(result.series[0], (Series{"24-34", Kind::ordered(2, steps), "24\u201334 mm", 9}));
    EXPECT_EQ(result.series[1], (Series{"50-69", Kind::ordered(4, steps), "50\u201369 mm", 21}));
    EXPECT_EQ(result.series[2], (Series{"weird", Kind::ordered(steps - 1, steps), "weird mm", 1}));
    EXPECT_EQ(result.series[3], (Series{SplitSummary::unknownKey, Kind::unknown(), "Unknown focal range", 4}));
    EXPECT_EQ(result.segments.at("Nikon")[1], (Segment{"50-69", Kind::ordered(4, steps), "50-69", "50\u201369 mm", 1}));
    // Nikon has nothing in 24-34 or "weird", and its absent value lands in the unknown series at
    // the end.
    EXPECT_EQ(valuesOf(result.segments.at("Nikon")), (std::vector<std::int64_t>{0, 1, 0, 4}));

    const auto known = SplitSeriesRules::ordered({"Canon"}, {{"Canon", {{"50-69", 2}}}}, focal);
    ASSERT_EQ(known.series.size(), 1U);
}

TEST(SplitSeriesRules, MostlyIsTheLargestValueOfABar)
{
    const Split brand = *Split::byId("brand");
    const Statistic& countries = statistic("countries");
    // Unknown is the answer only when no named value has items.
    EXPECT_EQ(SplitSeriesRules::mostlyOfBar({{none, 3}}, brand, "France", countries),
        (SplitSummary::Mostly{none, "Unknown brand", 3, 1.0}));
    // Named values come before unknown even if unknown is larger. Of the tied "a" and "b" the
    // first by value wins, and its share is 2 of 2 + 2 + 4 = 0.25.
    EXPECT_EQ(SplitSeriesRules::mostlyOfBar({{"a", 2}, {"b", 2}, {none, 4}}, brand, "France", countries),
        (SplitSummary::Mostly{"a", "a", 2, 0.25}));
    EXPECT_EQ(SplitSeriesRules::mostlyOfBar({}, brand, "France", countries), std::nullopt);
    // Zero counts are treated like an empty bar, so no share is computed from a total of 0.
    EXPECT_EQ(SplitSeriesRules::mostlyOfBar({{"a", 0}, {none, 0}}, brand, "France", countries), std::nullopt);
}

TEST(SplitSummary, YearsFoldStrangersIntoEarlierAndTheListsSmallerItems)
{
    // The chart holds every year, the list only the largest and the two folded rows.
    const SplitSummary summary
        = summarise("years", "country", {earlier, "2019", "2020", "2021"}, {"2020", earlier, other},
            {
                {"2001", "France", 2, false}, // before the chart: "earlier"
                {"2019", "Japan", 3, false}, // on the chart, not in the list
                {"2020", "France", 6, false},
                {"2021", none, 1, false},
                {"undated", "France", 9, true},
            });
    EXPECT_TRUE(summary.timeline);
    // The series are France, Japan and unknown. Only the 2001 row reaches this bar, and the
    // undated row is left out.
    EXPECT_EQ(valuesOf(summary.barSegments(earlier)), (std::vector<std::int64_t>{2, 0, 0}));
    EXPECT_EQ(summary.listCells.at(earlier), (Cells{{"France", 2}}));
    // 2019 and 2021 have bars but no list rows, so the list gathers them under smaller items while
    // the chart keeps them apart.
    EXPECT_EQ(summary.listCells.at(other), (Cells{{"Japan", 3}, {none, 1}}));
    EXPECT_EQ(summary.mostly.at(other), (SplitSummary::Mostly{"Japan", "Japan", 3, 0.75}));
    EXPECT_FALSE(summary.listCells.contains("2019"));
    // Merging years that are both missing from the list still gives one segment per series.
    EXPECT_EQ(summary.mergedSegments({"2019", "2021"}).size(), summary.series.size());
}

TEST(SplitSummary, RowsOutsideTheChartAreDroppedWithoutAFoldBar)
{
    const SplitSummary summary = summarise("countries", "brand", {"France", "unknown"}, {"France"},
        {{"Peru", "Leica", 4, false}, {"France", "Canon", 1, false}, {"unknown", "Canon", 7, true}});
    // Peru's count still ranks Leica in the series order, but reaches no bar.
    EXPECT_EQ(seriesIds(summary), (Keys{"Leica", "Canon"}));
    // A series keeps its place from the order over all rows, while its total counts only what
    // reached a bar. Peru has no bar and there is no smaller-items row to take its 4.
    EXPECT_EQ(summary.series[0].total, 0);
    // The chart has a bar with this key, but the row is flagged unknown and its 7 is not counted.
    // The bar therefore has no "mostly" entry either.
    EXPECT_EQ(valuesOf(summary.barSegments("unknown")), (std::vector<std::int64_t>{0, 0}));
    EXPECT_EQ(summary.listCells.size(), 1U);
    EXPECT_EQ(summary.mostly.size(), 1U);
}

TEST(SplitSummary, MergedSegmentsSumBarsAndNameOnlyValueSeries)
{
    // Canon totals 7, Leica 4, Sony 1 and unknown 1, which fixes the order of the four series.
    // Peru folds into smaller items in both the chart and the list.
    const std::vector<SplitCount> rows{{"France", "Canon", 5, false}, {"France", none, 1, false},
        {"Japan", "Canon", 2, false}, {"Japan", "Sony", 1, false}, {"Peru", "Leica", 4, false}};
    const SplitSummary shared = summarise("countries", "brand", {"France", "Japan", other}, {"France", other}, rows);
    EXPECT_EQ(shared.rowSegments("France"), shared.barSegments("France"));
    // Japan is not in the list, so it counts as the list's smaller-items row.
    const auto merged = shared.mergedSegments({"France", other});
    ASSERT_EQ(merged.size(), 4U);
    // France gives 5 and the list's smaller-items row gives Japan's 2.
    EXPECT_EQ(merged[0], (Segment{"Canon", Kind::named(0), "Canon", "Canon", 7}));
    EXPECT_EQ(merged[3], (Segment{SplitSummary::unknownKey, Kind::unknown(), none, "Unknown brand", 1}));
    // A key on the chart but not in the list is answered from its bar.
    EXPECT_EQ(shared.mergedSegments({"Japan"}), shared.barSegments("Japan"));
    // Chile is in neither the chart nor the list and adds nothing. The rest is Japan plus Peru: 2
    // Canon, 4 Leica, 1 Sony.
    EXPECT_EQ(valuesOf(shared.mergedSegments({"Chile", other})), (std::vector<std::int64_t>{2, 4, 1, 0}));
    // The denominator is all the items in both rows: 5 + 1 from France and 2 + 1 + 4 from smaller
    // items.
    EXPECT_EQ(shared.mostlyForKeys({"France", other}), (SplitSummary::Mostly{"Canon", "Canon", 7, 7.0 / 13}));
    EXPECT_EQ(shared.mostlyForKeys({"Chile"}), std::nullopt);

    const SplitSummary ranks = summarise("brands", "camera", {"Canon", "Nikon"}, {"Canon", "Nikon"},
        {{"Canon", "Canon \u00B7 R5", 2, false}, {"Nikon", "Nikon \u00B7 Z8", 1, false}});
    const auto rankMerged = ranks.mergedSegments({"Canon", "Nikon"});
    ASSERT_EQ(rankMerged.size(), 1U);
    // Rank 0 is the R5 in one bar and the Z8 in the other, so the merged segment cannot name a
    // value. It has no key and takes the rank's label, with 2 + 1 items. A single row still names
    // its camera.
    EXPECT_EQ(rankMerged[0], (Segment{SplitSummary::rankKey(0), Kind::named(0), none, "Most used", 3}));
    EXPECT_EQ(ranks.rowSegments("Canon")[0].key, "Canon \u00B7 R5");
}

TEST(SplitSummary, AllUnknownOnlyWhenTheUnknownSeriesAloneHasItems)
{
    const auto summaryOf = [](const std::vector<SplitCount>& rows) {
        return summarise("countries", "brand", {"France"}, {"France"}, rows);
    };
    EXPECT_TRUE(summaryOf({{"France", none, 3, false}}).isAllUnknown());
    EXPECT_FALSE(summaryOf({{"France", none, 3, false}, {"France", "Canon", 1, false}}).isAllUnknown());
    // With no items at all the answer is false: there must be unknown items, not just an absence
    // of named ones. The zero Canon count below fails for the same reason.
    EXPECT_FALSE(summaryOf({}).isAllUnknown());
    EXPECT_FALSE(summaryOf({{"France", "Canon", 0, false}}).isAllUnknown());
}

} // namespace
} // namespace corvel
