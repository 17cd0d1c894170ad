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

TEST(NumberText, OneDecimalPercentagesKeepExactlyOneFractionDigit)
{
    struct Case {
        double share;
        const char* locale;
        const char* text;
    };
    const Case cases[] = {
        {0.1234, "en_US", "12.3%"},
        {0.5, "en_US", "50.0%"},
        {0.00049, "en_US", "0.0%"},
        {0.00125, "en_US", "0.1%"}, // halves go to the even neighbour
        {0.00375, "en_US", "0.4%"},
        {1.0, "en_US", "100.0%"},
        {0.1234, "de_DE", "12,3\u00A0%"},
        {std::numeric_limits<double>::quiet_NaN(), "en_US", "0.0%"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NumberText::percentOneDecimal(c.share, c.locale), c.text) << c.share << " " << c.locale;
    }
}

} // namespace
} // namespace corvel
