/*
 * Checks how a largest value is turned into the top and step of an axis. The constructor with one
 * argument chooses both, the one with two takes them as given, and comparing the two kinds of axis
 * checks the choice. A table fixes sample results, a sweep checks the rules behind them, and the
 * rest covers ticks, huge values and hashing.
 */
#include "stats/ValueAxis.h"

#include <gtest/gtest.h>

#include <limits>

namespace corvel {
namespace {

struct AxisCase {
    std::int64_t largest;
    std::int64_t upper;
    std::int64_t step;
};

TEST(ValueAxis, ChoosesSimpleTopAndStep)
{
    // For 99, steps of 20 and of 25 both reach 100, and 25 is expected. For 26, steps of 5 would
    // need six of them, so the step grows to 10 and the top to 30.
    const AxisCase cases[] = {
        {-5, 1, 1},
        {0, 1, 1},
        {1, 1, 1},
        {3, 3, 1},
        {4, 4, 1},
        {6, 6, 2},
        {7, 8, 2},
        {9, 10, 2},
        {11, 15, 5},
        {21, 25, 5},
        {26, 30, 10},
        {51, 60, 20},
        {99, 100, 25},
        {101, 125, 25},
        {150, 150, 50},
        {251, 300, 100},
        {999, 1000, 250},
        {12345, 12500, 2500},
    };
    for (const AxisCase& c : cases) {
        const ValueAxis axis(c.largest);
        EXPECT_EQ(axis, ValueAxis(c.upper, c.step)) << c.largest;
    }
}

TEST(ValueAxis, EveryLargestValueFitsUnderATopOfThreeToFiveSteps)
{
    for (std::int64_t largest = 4; largest < 20000; ++largest) {
        const ValueAxis axis(largest);
        ASSERT_GE(axis.upper, largest) << largest;
        ASSERT_EQ(axis.upper % axis.step, 0) << largest;
        ASSERT_GE(axis.upper / axis.step, 3) << largest;
        ASSERT_LE(axis.upper / axis.step, 5) << largest;
    }
}

TEST(ValueAxis, TicksRunFromZeroThroughTheTop)
{
    EXPECT_EQ(ValueAxis(100, 25).ticks(), (std::vector<std::int64_t>{0, 25, 50, 75, 100}));
    EXPECT_EQ(ValueAxis(1, 1).ticks(), (std::vector<std::int64_t>{0, 1}));
}

TEST(ValueAxis, ValuesNearTheIntegerLimitDoNotOverflow)
{
    const std::int64_t limit = std::numeric_limits<std::int64_t>::max();
    // For the limit itself no larger top exists, so the top must equal it. Six ticks are zero plus
    // five steps.
    for (std::int64_t largest : {limit, limit - 1, std::int64_t{4'000'000'000'000'000'000}}) {
        const ValueAxis axis(largest);
        EXPECT_GE(axis.upper, largest);
        EXPECT_EQ(axis.upper % axis.step, 0);
        EXPECT_LE(axis.ticks().size(), 6U);
    }
}

TEST(ValueAxis, EqualAxesHashEqually)
{
    EXPECT_EQ(std::hash<ValueAxis>{}(ValueAxis(99)), std::hash<ValueAxis>{}(ValueAxis(100, 25)));
    EXPECT_NE(ValueAxis(100, 25), ValueAxis(100, 20));
}

} // namespace
} // namespace corvel
