/*
 * Checks how FocalAxis derives its ends from a set of focal lengths, maps lengths to fractions and
 * picks tick values. The constructor takes the data and two flags for tails at the short and long
 * end. The ends it settles on then govern both the fractions and the spacing of the ticks.
 */
#include "stats/FocalAxis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corvel {
namespace {

using Lengths = std::vector<double>;

TEST(FocalAxis, WithoutUsableLengthsCentresOn24)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Zero, negative, infinite and NaN lengths are ignored, so all three lists count as empty.
    for (const Lengths& lengths : {Lengths{}, Lengths{0, -35}, Lengths{nan, inf, -inf}}) {
        const FocalAxis axis(lengths, false, false);
        EXPECT_EQ(axis.first, 24);
        EXPECT_EQ(axis.last, 24);
        // The factor is the square root of 1.6. Dividing and multiplying by it gives ends in the
        // ratio 1.6 with 24 at their geometric centre.
        EXPECT_DOUBLE_EQ(axis.lower, 24 / 1.2649110640673518);
        EXPECT_DOUBLE_EQ(axis.upper, 24 * 1.2649110640673518);
        EXPECT_NEAR(axis.lower, 18.97, 0.01);
        EXPECT_NEAR(axis.upper, 30.36, 0.01);
    }
}

TEST(FocalAxis, TailsWidenTheEndsButNotTheData)
{
    const FocalAxis plain({70, 24, 35}, false, false);
    EXPECT_EQ(plain.lower, 24);
    EXPECT_EQ(plain.upper, 70);
    EXPECT_EQ(plain.shorterAt, std::nullopt);
    EXPECT_EQ(plain.longerAt, std::nullopt);

    const FocalAxis tailed({70, 24, 35}, true, true);
    // Each tail moves its end outwards by a factor of 1.08: 24 / 1.08 is 22.22 and 70 * 1.08 is
    // 75.6.
    EXPECT_NEAR(tailed.lower, 22.22, 0.01);
    EXPECT_DOUBLE_EQ(tailed.upper, 75.6);
    EXPECT_EQ(tailed.shorterAt, tailed.lower);
    EXPECT_EQ(tailed.longerAt, tailed.upper);
    EXPECT_EQ(tailed.first, 24);
    EXPECT_EQ(tailed.last, 70);
    EXPECT_NE(plain, tailed);
}

TEST(FocalAxis, NarrowDataIsWidenedToTheLeastRatio)
{
    const FocalAxis axis({50, 70}, false, false);
    // 70 / 50 is 1.4, below the least ratio. The axis is widened around the geometric centre,
    // 59.16, to 46.77 and 74.83, but ticks stay within the data.
    EXPECT_NEAR(axis.lower, 46.77, 0.01);
    EXPECT_NEAR(axis.upper, 74.83, 0.01);
    EXPECT_NEAR(axis.upper / axis.lower, 1.6, 1e-12);
    EXPECT_EQ(axis.ticks({}, 400), (Lengths{50, 70}));
}

TEST(FocalAxis, FractionIsLogarithmicBetweenTheEnds)
{
    const FocalAxis axis({10, 1000}, false, false);
    EXPECT_DOUBLE_EQ(axis.fraction(10), 0);
    // 100 is ten times 10 and a tenth of 1000, hence halfway. Values without a logarithm map to 0.
    EXPECT_DOUBLE_EQ(axis.fraction(100), 0.5);
    EXPECT_DOUBLE_EQ(axis.fraction(1000), 1);
    EXPECT_DOUBLE_EQ(axis.fractionSpan(10, 100), 0.5);
    EXPECT_EQ(axis.fraction(0), 0);
    EXPECT_EQ(axis.fraction(-3), 0);
    EXPECT_EQ(axis.fraction(std::numeric_limits<double>::quiet_NaN()), 0);
}

struct TickCase {
    Lengths data;
    Lengths preferred;
    double length;
    Lengths ticks;
};

TEST(FocalAxis, TicksPreferGivenValuesThenTheBuiltInSetsInOrder)
{
    // The second row doubles the length of the first. At 300, the value 28 lies about 22 from 24
    // and is dropped; at 600 it lies about 44 away and fits.
    const TickCase cases[] = {
        {{24, 200}, {}, 300, {24, 35, 50, 85, 135, 200}},
        {{24, 200}, {}, 600, {24, 28, 35, 50, 70, 85, 105, 135, 200}},
        // Preferred values come first and crowd out the built-in ones near them (24, 85).
        {{24, 200}, {27, 100}, 300, {27, 35, 50, 70, 100, 135, 200}},
        // With a narrow data range only the preferred values that fit are ticks.
        {{50, 70}, {55, 60, 90}, 400, {55, 60}},
        {{50, 70}, {}, 400, {50, 70}},
        // The slack of 0.1 % at both ends of the data.
        {{100, 200}, {100 * 0.999, 200 * 1.001}, 1000, {100 * 0.999, 105, 135, 150, 200 * 1.001}},
        {{100, 200}, {100 * 0.998, 200 * 1.002}, 1000, {105, 135, 150, 200}},
    };
    for (const TickCase& c : cases) {
        const FocalAxis axis(c.data, false, false);
        // The doubles are compared exactly, so a preferred value has to come back as given, not
        // rounded or moved to the data's end.
        EXPECT_EQ(axis.ticks(c.preferred, c.length), c.ticks)
            << c.data.front() << "-" << c.data.back() << " at " << c.length;
    }
}

TEST(FocalAxis, TicksOnAnAxisWithoutLengthKeepOnlyTheFirstCandidate)
{
    const FocalAxis axis({24, 200}, false, false);
    // No second candidate can keep its distance from the first on such an axis, and a NaN length
    // has to end the same way as zero.
    EXPECT_EQ(axis.ticks({}, 0), (Lengths{24}));
    EXPECT_EQ(axis.ticks({}, std::numeric_limits<double>::quiet_NaN()), (Lengths{24}));
}

} // namespace
} // namespace corvel
