/*
 * Checks how rows of key, optional split value, count and unknown flag are reduced to ordered
 * totals. SeriesOrder sums them per split value, keyTotals per key and splitTotals per split value
 * under a dimension. The dimension passed in decides the order of the totals and the key that
 * stands for unknown.
 */
#include "stats/SplitCount.h"
#include "stats/SeriesOrder.h"

#include <gtest/gtest.h>

namespace corvel {
namespace {

using Keys = std::vector<std::string>;
const std::optional<std::string> none;

Keys keysOf(const std::vector<GroupCount>& counts)
{
    Keys keys;
    for (const GroupCount& count : counts) {
        keys.push_back(count.key);
    }
    return keys;
}

TEST(SeriesOrder, RanksSplitValuesByTotalThenBytes)
{
    // x has 3 and y has 3 + 0, so bytes break the tie. The flagged row's 50 counts nowhere, and
    // the absent value's 2 goes to unknown.
    const SeriesOrder order({{"a", "x", 3, false}, {"b", "y", 3, false}, {"b", none, 2, false}, {"?", "z", 50, true},
        {"c", "Y", 1, false}, {"c", "y", 0, false}});
    EXPECT_EQ(order.values, (std::vector<GroupCount>{{"x", 3, false}, {"y", 3, false}, {"Y", 1, false}}));
    EXPECT_EQ(order.unknown, 2);
    EXPECT_EQ(SeriesOrder(std::vector<SplitCount>{}), SeriesOrder());
}

TEST(SplitCount, KeyTotalsFollowTheDimensionsOrdering)
{
    const std::vector<SplitCount> rows{
        {"10", none, 1, false}, {"9", "a", 5, false}, {"x", "a", 2, false}, {"9", "b", 1, false}};
    // The same rows come out numerically with "x" first, then in byte order ("10" before "9"),
    // then by total.
    EXPECT_EQ(keysOf(SplitCount::keyTotals(rows, Dimension::focalLength())), (Keys{"x", "9", "10"}));
    EXPECT_EQ(keysOf(SplitCount::keyTotals(rows, Dimension::year())), (Keys{"10", "9", "x"}));
    EXPECT_EQ(SplitCount::keyTotals(rows, Dimension::brand()),
        (std::vector<GroupCount>{{"9", 6, false}, {"x", 2, false}, {"10", 1, false}}));
}

TEST(SplitCount, KeyTotalsPutTheUnknownKeyLastAndTieByBytes)
{
    const Dimension brand = Dimension::brand();
    const std::vector<SplitCount> rows{
        {brand.unknownKey, "a", 40, true}, {"apple", "a", 3, false}, {"Zeiss", "a", 3, false}};
    // 'Z' precedes 'a' in bytes. The unknown key stays last despite its 40.
    EXPECT_EQ(SplitCount::keyTotals(rows, brand),
        (std::vector<GroupCount>{{"Zeiss", 3, false}, {"apple", 3, false}, {brand.unknownKey, 40, true}}));
}

TEST(SplitCount, KeyTotalsKeepAFixedOrder)
{
    const Dimension focal = Dimension::focalRange();
    const std::vector<SplitCount> rows{{"400+", none, 1, false}, {"zoom", none, 7, false}, {"<18", none, 2, false},
        {focal.unknownKey, none, 9, true}, {"24-34", none, 5, false}};
    // "zoom" is not a known range, so it follows the known ones whatever its count.
    EXPECT_EQ(keysOf(SplitCount::keyTotals(rows, focal)), (Keys{"<18", "24-34", "400+", "zoom", focal.unknownKey}));
}

TEST(SplitCount, SplitTotalsCountEveryRowUnderItsSplitValue)
{
    const Dimension country = Dimension::country();
    const std::vector<SplitCount> rows{
        {"Canon", "France", 2, false}, {"", "France", 4, true}, {"Nikon", none, 3, false}, {"Nikon", "Peru", 1, false}};
    // France is 2 + 4: unlike in SeriesOrder, a row with an unknown key still counts here.
    EXPECT_EQ(SplitCount::splitTotals(rows, country),
        (std::vector<GroupCount>{{"France", 6, false}, {"Peru", 1, false}, {country.unknownKey, 3, true}}));
    EXPECT_TRUE(SplitCount::splitTotals({}, country).empty());
}

TEST(SplitCount, EqualityAndHashSeeAbsentSplitValues)
{
    const SplitCount absent{"a", none, 1, false};
    const SplitCount empty{"a", "", 1, false};
    EXPECT_NE(absent, empty);
    EXPECT_NE(std::hash<SplitCount>{}(absent), std::hash<SplitCount>{}(empty));
    EXPECT_EQ(std::hash<SplitCount>{}(absent), std::hash<SplitCount>{}(SplitCount{"a", none, 1, false}));
}

} // namespace
} // namespace corvel
