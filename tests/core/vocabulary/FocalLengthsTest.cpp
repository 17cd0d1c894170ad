/*
 * Checks the focal length arithmetic: crop factors by camera, the 35 mm equivalent, bucket and
 * length labels, reference marks, and the number read from a lens name. The crop factor found for
 * a make and model feeds focal35, whose result is what the buckets are meant to sort. Limits,
 * halves and missing values are where the examples cluster.
 */
#include "vocabulary/FocalLengths.h"

#include <gtest/gtest.h>

namespace corvel {
namespace {

using std::nullopt;

struct CropCase {
    OptionalText make;
    OptionalText model;
    std::optional<double> expected;
};

std::string shown(OptionalText text)
{
    return text ? testing::PrintToString(std::string(*text)) : "(none)";
}

void PrintTo(const CropCase& c, std::ostream* os)
{
    *os << shown(c.make) << ", " << shown(c.model);
}

class FocalLengthsCrop : public testing::TestWithParam<CropCase> { };

TEST_P(FocalLengthsCrop, MatchesWholeCleanedModel)
{
    const CropCase& c = GetParam();
    // Exact comparison of doubles works here because the factors are fixed values, not computed
    // ones.
    EXPECT_EQ(cropFactor(c.make, c.model), c.expected) << c.make.value_or("") << " / " << c.model.value_or("");
}

// The whole model has to match, without regard to case: iPhone 4 has a factor, iPhone 4S has none.
// A factor below 1, as for the GFX 100S, belongs to a sensor larger than full frame.
INSTANTIATE_TEST_SUITE_P(Examples, FocalLengthsCrop,
    testing::Values(CropCase{"NIKON CORPORATION", "NIKON D850", 1.0}, CropCase{"NIKON CORPORATION", "NIKON D500", 1.5},
        CropCase{"NIKON CORPORATION", "NIKON Z 50", 1.5}, CropCase{"NIKON", "z 50", 1.5},
        CropCase{"Canon", "Canon EOS 5D Mark IV", 1.0}, CropCase{"Canon", "Canon EOS 80D", 1.6},
        CropCase{"Canon", "Canon EOS R7", 1.6}, CropCase{"SONY", "ILCE-7M3", 1.0}, CropCase{"SONY", "ILCE-6400", 1.5},
        CropCase{"FUJIFILM", "GFX 100S", 0.79}, CropCase{"Apple", "iPhone 4", 9.09},
        CropCase{"Apple", "iPhone 4S", nullopt}, CropCase{"Google", "Pixel 7", nullopt},
        CropCase{nullopt, nullopt, nullopt}));

TEST(FocalLengths, Focal35PrefersStoredEquivalent)
{
    // The stored 52 wins over the computed 50 x 1.6 = 80.
    EXPECT_EQ(focal35("Canon", "Canon EOS 80D", 50.0, 52.0), 52.0);
    EXPECT_EQ(focal35("Apple", "iPhone 4", 4.2, nullopt), 38.2);
    EXPECT_EQ(focal35("Apple", "iPhone 4", 4.2, 0.0), 38.2);
    EXPECT_EQ(focal35("Google", "Pixel 7", 6.8, nullopt), nullopt);
    EXPECT_EQ(focal35("Apple", "iPhone 4", 0.0, nullopt), nullopt);
    // A negative equivalent counts as missing, and there is no focal length to compute from.
    EXPECT_EQ(focal35("Apple", "iPhone 4", nullopt, -3.0), nullopt);
}

TEST(FocalLengths, BucketLabels)
{
    // Each lower limit belongs to its bucket and nothing is rounded first: 23.9 stays in 18-23.
    // Zero and negative values land in "<18" here; the SQL function turns them into NULL instead.
    const std::vector<std::pair<double, std::string_view>> cases{{0, "<18"}, {17.99, "<18"}, {18, "18-23"},
        {23.9, "18-23"}, {23.5, "18-23"}, {24, "24-34"}, {399.9, "200-399"}, {400, "400+"}, {1200, "400+"},
        {-5, "<18"}};
    for (const auto& [millimetres, label] : cases) {
        EXPECT_EQ(focalBucketLabel(millimetres), label) << millimetres;
    }
    EXPECT_EQ(focalBucketLabels().front(), "<18");
    EXPECT_EQ(focalBucketLabels().back(), "400+");
}

TEST(FocalLengths, LengthLabels)
{
    // Below ten one decimal is kept unless it is zero; from ten on whole numbers are shown. Halves
    // go up (4.25 to 4.3, 12.5 to 13), and 9.96 rounds to "10", not "10.0". 1e20 exceeds a 64-bit
    // integer, so the label cannot pass through one.
    const std::vector<std::pair<double, std::string>> cases{{4.25, "4.3"}, {4.0, "4"}, {6.0, "6"}, {9.94, "9.9"},
        {9.96, "10"}, {12.49, "12"}, {12.5, "13"}, {23.5, "24"}, {105.4, "105"}, {1e20, "100000000000000000000"}};
    for (const auto& [millimetres, label] : cases) {
        EXPECT_EQ(focalLengthLabel(millimetres), label) << millimetres;
    }
}

TEST(FocalLengths, ReferenceFocalLengthsForCropFactor)
{
    const std::vector<ReferenceFocalLength> marks = referenceFocalLengths(1.5);
    // ASSERT, because the loop below indexes the six expected rows by the size of marks.
    ASSERT_EQ(marks.size(), 6U);
    const double expected[][2] = {{24, 16}, {28, 18.6667}, {35, 23.3333}, {50, 33.3333}, {85, 56.6667}, {135, 90}};
    for (std::size_t i = 0; i < marks.size(); ++i) {
        EXPECT_EQ(marks[i].equivalent, expected[i][0]);
        // actual is equivalent divided by the crop factor, 28 / 1.5 = 18.6667; the tolerance
        // covers the rounded literals.
        EXPECT_NEAR(marks[i].actual, expected[i][1], 1e-4);
    }
}

TEST(FocalLengths, FocalLengthFromLensName)
{
    // The number directly before "mm" counts, so a zoom gives its long end, 70 for 24-70mm, and an
    // aperture is passed over. One space is accepted, capital MM is not.
    const std::vector<std::pair<std::string, std::optional<double>>> cases{{"EF24-70mm f/2.8L II USM", 70},
        {"iPhone 15 Pro back triple camera 6.765mm f/1.78", 6.765}, {"XF 35 mm F1.4", 35}, {"4.2mm f/1.6", 4.2},
        {"24MM F1.4", nullopt}, {"Summilux", nullopt},
        // Arabic-Indic digits are digits to the pattern but no decimal number.
        {"\u0663\u0665mm", nullopt}};
    for (const auto& [lens, expected] : cases) {
        EXPECT_EQ(focalLengthFromLensName(lens), expected) << lens;
    }
}

} // namespace
} // namespace corvel
