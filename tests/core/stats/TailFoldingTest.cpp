/*
 * Checks how sparse values at the ends of an axis are merged into one group. The first two tests
 * try the cut finders on bare value and count pairs; the rest pass labelled groups through
 * foldTails and compare the whole list. Folding moves counts without losing them: a folded group
 * carries the sum of what it replaces, and the group flagged as having no value ends up last.
 */
#include "stats/StatisticSummary.h"

#include <gtest/gtest.h>

namespace corvel {
namespace {

using Years = std::vector<std::pair<std::int64_t, std::int64_t>>;
using Lengths = std::vector<std::pair<double, std::int64_t>>;

const Statistic& years()
{
    // Picked by position, as in focalLengths35 below, so a new order in Statistic::all() would
    // make these tests run on another statistic.
    return Statistic::all()[6];
}

Statistic focalLengths35()
{
    return Statistic::all()[5].replacingDimension(Dimension::focalLength35());
}

TEST(TailFolding, FirstShownYear)
{
    struct Case {
        const char* name;
        Years pairs;
        std::optional<std::int64_t> expected;
    };
    // The first case counts 1000 items. 2004 and 2005 are small but run straight up to 2006, so
    // they stay shown, and only 1998, beyond a gap, falls before the result. An empty result means
    // that there is nothing to fold.
    const Case cases[] = {
        {"stepping back over 2004", {{1998, 1}, {2004, 3}, {2005, 2}, {2006, 500}, {2007, 494}}, 2004},
        {"first year large enough", {{2001, 10}, {2002, 990}}, std::nullopt},
        {"run reaches the smallest year", {{2001, 1}, {2002, 1}, {2003, 1000}}, std::nullopt},
        {"unsorted with empty years", {{2007, 494}, {1990, 0}, {2006, 500}, {1998, 1}, {2005, 5}}, 2005},
        {"nothing counted", {{2001, 0}}, std::nullopt},
        {"no pairs", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StatisticSummary::firstShownYear(c.pairs), c.expected) << c.name;
    }
}

TEST(TailFolding, FocalCutsUseTheStopsAndTheExactThresholds)
{
    const Lengths example{{14, 4}, {17, 6}, {24, 500}, {50, 300}, {200, 187}, {400, 3}};
    // Of 1000 items, 14 and 17 hold 10 together and fall below the cut, so 24 is the first value
    // kept. At the other end 400 holds 3, so 200 is the last one kept.
    EXPECT_EQ(StatisticSummary::shorterCut(example), 24.0);
    EXPECT_EQ(StatisticSummary::longerCut(example), 200.0);

    // 100 items: a first key with one item stays under the shorter threshold 1.0000000000000009.
    EXPECT_EQ(StatisticSummary::shorterCut({{9, 1}, {12, 1}, {50, 98}}), 12.0);
    EXPECT_EQ(StatisticSummary::shorterCut({{5, 2}, {6, 98}}), std::nullopt) << "below 8 mm no cut exists";
    EXPECT_EQ(StatisticSummary::longerCut({{50, 98}, {60, 1}, {70, 1}}), std::nullopt)
        << "the largest key is the raised stop itself";
    EXPECT_EQ(StatisticSummary::longerCut({{50, 50}, {2400, 49}, {3000, 1}}), 2400.0)
        << "a cut above 2000 mm is not raised to a stop";
    EXPECT_EQ(StatisticSummary::longerCut({{50, 100}}), std::nullopt);
}

TEST(TailFolding, FoldsShortAndLongFocalLengths)
{
    const std::vector<GroupCount> counts{{"unknown", 7, true}, {"14", 4, false}, {"17", 6, false}, {"24", 500, false},
        {"50", 300, false}, {"200", 187, false}, {"400", 3, false}};
    EXPECT_EQ(StatisticSummary::foldTails(counts, focalLengths35(), std::nullopt),
        (std::vector<GroupCount>{{std::string(AxisTails::shorter), 10, false}, {"24", 500, false}, {"50", 300, false},
            {"200", 187, false}, {std::string(AxisTails::longer), 3, false}, {"unknown", 7, true}}));
    EXPECT_EQ(StatisticSummary::foldTails(counts, Statistic::all()[5], std::nullopt), counts)
        << "focal lengths as shot, with a lens chosen, are never folded";
}

TEST(TailFolding, FoldsEarlyYearsByTheCutRule)
{
    const std::vector<GroupCount> counts{{"undated", 3, true}, {"1998", 1, false}, {"2004", 3, false},
        {"2005", 2, false}, {"2006", 500, false}, {"2007", 494, false}};
    // The label replaces 1998 alone, in line with the first case of FirstShownYear, which has the
    // same counts.
    EXPECT_EQ(StatisticSummary::foldTails(counts, years(), std::nullopt),
        (std::vector<GroupCount>{{std::string(AxisTails::earlier), 1, false}, {"2004", 3, false}, {"2005", 2, false},
            {"2006", 500, false}, {"2007", 494, false}, {"undated", 3, true}}));
    const std::vector<GroupCount> balanced{{"2001", 10, false}, {"2002", 990, false}};
    // 2001 holds 10 of 1000 and stands on its own, so the list comes back unchanged, with no empty
    // group added.
    EXPECT_EQ(StatisticSummary::foldTails(balanced, years(), std::nullopt), balanced);
}

TEST(TailFolding, TimelineFoldsBeforeItsStart)
{
    const StatisticSummary::Timeline timeline{Month::of(2019, 1), std::nullopt};
    const std::vector<GroupCount> counts{{"2010", 400, false}, {"2019", 100, false}, {"2020", 100, false}};
    EXPECT_EQ(StatisticSummary::foldTails(counts, years(), timeline),
        (std::vector<GroupCount>{
            {std::string(AxisTails::earlier), 400, false}, {"2019", 100, false}, {"2020", 100, false}}))
        << "the timeline folds even where the cut rule would not";

    const StatisticSummary::Timeline monthly{Month::of(2019, 3), std::pair(Month::of(2019, 3), Month::of(2019, 5))};
    const std::vector<GroupCount> months{{"undated", 1, true}, {"2019-01", 2, false}, {"2019-13", 3, false},
        {"2019-02", 4, false}, {"2019-04", 5, false}};
    // 2019-01 and 2019-02 lie before the start and add up to 2 + 4 = 6. 2019-13 is no real month,
    // so it is not folded but keeps its own group and its place.
    EXPECT_EQ(StatisticSummary::foldTails(months, years().byMonth(), monthly),
        (std::vector<GroupCount>{{std::string(AxisTails::earlier), 6, false}, {"2019-13", 3, false},
            {"2019-04", 5, false}, {"undated", 1, true}}));
}

} // namespace
} // namespace corvel
