/*
 * Checks sRGB colour arithmetic and the ramp built on it, which gives a series of steps evenly
 * spaced lightness. For each step the ramp works out a target lightness, then mixes the base
 * colour towards a light or a dark end until the result has that lightness. The tests cover hex
 * conversion, mixing and lightness first, since the ramp's expected colours rest on them.
 */
#include "stats/OrderedRamp.h"
#include "stats/SRGBColor.h"

#include <gtest/gtest.h>

#include <limits>

namespace corvel {
namespace {

const SRGBColor paper(243 / 255.0, 241 / 255.0, 236 / 255.0);
const SRGBColor ink(17 / 255.0, 17 / 255.0, 17 / 255.0);

TEST(SRGBColor, HexRoundsHalvesUpAndClamps)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each channel is clamped to 0…1 and scaled by 255: 0.5 gives 127.5, which rounds up to 128,
    // or 80 in hex. NaN becomes 0.
    const struct {
        SRGBColor color;
        const char* hex;
    } cases[] = {
        {{1, 0.5, 0}, "#FF8000"},
        {{-0.2, 1.7, 0.999}, "#00FFFF"},
        {{26 / 255.0, 43 / 255.0, 60 / 255.0}, "#1A2B3C"},
        {{nan, 0, 1}, "#0000FF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.color.hex(), c.hex);
    }
}

TEST(SRGBColor, FromHexReadsTheLowThreeBytes)
{
    EXPECT_EQ(SRGBColor(0x1A2B3CU), SRGBColor(26 / 255.0, 43 / 255.0, 60 / 255.0));
    // The top byte is ignored, so a value with alpha bits set reads as the same colour.
    EXPECT_EQ(SRGBColor(0xFF1A2B3CU), SRGBColor(0x1A2B3CU));
    EXPECT_EQ(SRGBColor(0x1A2B3CU).hex(), "#1A2B3C");
}

TEST(SRGBColor, MixIsLinearInTheEncodedValues)
{
    // The middle argument is the weight of the last colour: green is 0.2 + 0.25 × (0.6 − 0.2) =
    // 0.3.
    const SRGBColor mixed = SRGBColor::mix({0, 0.2, 1}, 0.25, {1, 0.6, 0});
    EXPECT_DOUBLE_EQ(mixed.red, 0.25);
    EXPECT_DOUBLE_EQ(mixed.green, 0.3);
    EXPECT_DOUBLE_EQ(mixed.blue, 0.75);
}

TEST(OrderedRamp, LightnessIsCieLStar)
{
    EXPECT_NEAR(OrderedRamp::lightness({1, 1, 1}), 100, 1e-9);
    EXPECT_NEAR(OrderedRamp::lightness({0, 0, 0}), 0, 1e-9);
    // The channels are decoded to linear light before L* is taken, so a half-way encoded grey
    // comes out at 53.39 and not at 50.
    EXPECT_NEAR(SRGBColor(0.5, 0.5, 0.5).lightness(), 53.39, 0.01);
    EXPECT_NEAR(paper.lightness(), 95.2, 0.05);
    EXPECT_NEAR(ink.lightness(), 5.1, 0.05);
}

TEST(OrderedRamp, TargetLightnessSpreadsStepsEvenly)
{
    // With one step or none there is no interval to divide by, so the light end is returned.
    EXPECT_EQ(OrderedRamp::targetLightness(0, 1, 86, 22), 86);
    EXPECT_EQ(OrderedRamp::targetLightness(3, 0, 86, 22), 86);
    // Five steps have four gaps, so each goes down by (86 − 22) / 4 = 16. Steps outside 0…4 are
    // held at the ends.
    const double expected[] = {86, 70, 54, 38, 22};
    for (int step = 0; step < 5; ++step) {
        EXPECT_DOUBLE_EQ(OrderedRamp::targetLightness(step, 5, 86, 22), expected[step]);
    }
    EXPECT_EQ(OrderedRamp::targetLightness(-2, 5, 86, 22), 86);
    EXPECT_EQ(OrderedRamp::targetLightness(9, 5, 86, 22), 22);
}

TEST(OrderedRamp, PaletteStepsHitTheirLightness)
{
    const SRGBColor base(0.2, 0.5, 0.9);
    const double targets[] = {86, 70, 54, 38, 22};
    for (int step = 0; step < 5; ++step) {
        const SRGBColor color = OrderedRamp::color(step, 5, base, paper, ink, 86, 22);
        EXPECT_NEAR(color.lightness(), targets[step], 1e-6) << step;
    }
    const SRGBColor first = OrderedRamp::color(0, 5, base, paper, ink, 86, 22);
    // The base moves about 0.786 of the way to paper here: red is 0.2 + 0.786 × (0.953 − 0.2), or
    // roughly 0.792. The last step moves about 0.671 of the way to ink.
    EXPECT_NEAR(first.red, 0.7917, 1e-4);
    EXPECT_NEAR(first.green, 0.8498, 1e-4);
    EXPECT_NEAR(first.blue, 0.9200, 1e-4);
    const SRGBColor last = OrderedRamp::color(4, 5, base, paper, ink, 86, 22);
    EXPECT_NEAR(last.red, 0.1105, 1e-4);
    EXPECT_NEAR(last.green, 0.2093, 1e-4);
    EXPECT_NEAR(last.blue, 0.3409, 1e-4);
}

TEST(OrderedRamp, MixesTowardsTheEndOnTheTargetsSide)
{
    const SRGBColor grey(0.5, 0.5, 0.5);
    const SRGBColor white(1, 1, 1);
    const SRGBColor black(0, 0, 0);
    const double own = grey.lightness();
    // With a single step the first lightness argument is the target itself. A target equal to the
    // base's own lightness must return the base exactly, without any mixing error.
    EXPECT_EQ(OrderedRamp::color(0, 1, grey, white, black, own, 0), grey);
    // Pure grey mixes stay grey: a lighter target only moves towards white, a darker only to black.
    const SRGBColor lighter = OrderedRamp::color(0, 1, grey, white, black, 80, 0);
    EXPECT_GT(lighter.red, 0.5);
    EXPECT_NEAR(lighter.lightness(), 80, 1e-6);
    const SRGBColor darker = OrderedRamp::color(0, 1, grey, white, black, 20, 0);
    EXPECT_LT(darker.red, 0.5);
    EXPECT_NEAR(darker.lightness(), 20, 1e-6);
}

} // namespace
} // namespace corvel
