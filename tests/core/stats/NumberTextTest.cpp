#include "stats/NumberText.h"

#include <gtest/gtest.h>

#include <limits>

namespace corvel {
namespace {

TEST(NumberText, CountsUseTheLocalesGrouping)
{
    EXPECT_EQ(NumberText::count(0, "en_US"), "0");
    EXPECT_EQ(NumberText::count(1234, "en_US"), "1,234");
    EXPECT_EQ(NumberText::count(1234567, "de_DE"), "1.234.567");
    EXPECT_EQ(NumberText::count(-42, "en_US"), "-42");
}

TEST(NumberText, PercentagesHaveNoFractionDigits)
{
    EXPECT_EQ(NumberText::percent(0.12, "en_US"), "12%");
    EXPECT_EQ(NumberText::percent(1.0, "en_US"), "100%");
    EXPECT_EQ(NumberText::percent(0.004, "en_US"), "0%");
    EXPECT_EQ(NumberText::percent(0.25, "tr_TR"), "%25");
    EXPECT_EQ(NumberText::percent(std::numeric_limits<double>::quiet_NaN(), "en_US"), "0%");
}

} // namespace
} // namespace corvel
