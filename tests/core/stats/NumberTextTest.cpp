/*
 * Checks that whole numbers and percentages are written in the style of a given locale setting.
 * The tests pass the setting as an argument and leave the process environment alone.
 * numericSetting picks one setting out of three variables, localeOf reduces it to language and
 * region, and the formatting calls take either the full setting or the reduced name.
 */
#include "stats/NumberText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace corvel {
namespace {

// The locale settings as the environment writes them: Debian's default where none is chosen, the
// two POSIX names, an English and a German desktop.
struct Forms {
    const char* setting;
    const char* small;
    const char* thousands;
    const char* large;
    const char* negative;
    const char* percent;
    const char* percentOneDecimal;
};

TEST(NumberText, EachLocaleSettingWritesItsOwnForms)
{
    const Forms cases[] = {
        {"C.UTF-8", "7", "1,880", "1,234,567,890", "-1,234", "62%", "12.3%"},
        {"C", "7", "1,880", "1,234,567,890", "-1,234", "62%", "12.3%"},
        {"POSIX", "7", "1,880", "1,234,567,890", "-1,234", "62%", "12.3%"},
        {"en_US.UTF-8", "7", "1,880", "1,234,567,890", "-1,234", "62%", "12.3%"},
        {"de_DE.UTF-8", "7", "1.880", "1.234.567.890", "-1.234", "62\u00A0%", "12,3\u00A0%"},
        {"de_DE.UTF-8@euro", "7", "1.880", "1.234.567.890", "-1.234", "62\u00A0%", "12,3\u00A0%"},
    };
    for (const Forms& c : cases) {
        SCOPED_TRACE(c.setting);
        EXPECT_EQ(NumberText::count(7, c.setting), c.small);
        EXPECT_EQ(NumberText::count(1880, c.setting), c.thousands);
        EXPECT_EQ(NumberText::count(1234567890, c.setting), c.large);
        EXPECT_EQ(NumberText::count(-1234, c.setting), c.negative);
        EXPECT_EQ(NumberText::percent(0.62, c.setting), c.percent);
        EXPECT_EQ(NumberText::percentOneDecimal(0.1234, c.setting), c.percentOneDecimal);
    }
}

TEST(NumberText, TheLargestCountKeepsEveryDigit)
{
    // A double holds 53 bits exactly, too few for these 19 digits, so a detour through floating
    // point would alter the last ones. The minimum has no positive counterpart in 64 bits, so
    // negating it first would overflow.
    EXPECT_EQ(NumberText::count(std::numeric_limits<std::int64_t>::max(), "C.UTF-8"), "9,223,372,036,854,775,807");
    EXPECT_EQ(NumberText::count(std::numeric_limits<std::int64_t>::min(), "de_DE"), "-9.223.372.036.854.775.808");
}

TEST(NumberText, TheEnvironmentDecidesInThePosixOrder)
{
    struct Case {
        const char* lcAll;
        const char* lcNumeric;
        const char* lang;
        const char* setting;
    };
    // LC_ALL wins over LC_NUMERIC, which wins over LANG. An empty string counts as unset and falls
    // through to the next variable; with nothing set the result is an empty setting.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, ""},
        {nullptr, nullptr, "de_DE.UTF-8", "de_DE.UTF-8"},
        {nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"},
        {"C.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", "C.UTF-8"},
        {"", "", "de_DE.UTF-8", "de_DE.UTF-8"},
        {"", nullptr, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NumberText::numericSetting(c.lcAll, c.lcNumeric, c.lang), c.setting) << c.setting;
    }
}

TEST(NumberText, TheCAndPosixLocalesStandForEnglish)
{
    EXPECT_EQ(NumberText::localeOf(""), "en_US");
    EXPECT_EQ(NumberText::localeOf("C"), "en_US");
    EXPECT_EQ(NumberText::localeOf("C.UTF-8"), "en_US");
    EXPECT_EQ(NumberText::localeOf("C.utf8"), "en_US");
    EXPECT_EQ(NumberText::localeOf("POSIX"), "en_US");
    // The codeset after the dot and the modifier after the at sign are cut off. The region stays,
    // so de_CH is not merged into de_DE.
    EXPECT_EQ(NumberText::localeOf("de_DE.UTF-8"), "de_DE");
    EXPECT_EQ(NumberText::localeOf("ca_ES@valencia"), "ca_ES");
    EXPECT_EQ(NumberText::localeOf("de_CH"), "de_CH");
}

TEST(NumberText, PercentagesHaveNoFractionDigits)
{
    EXPECT_EQ(NumberText::percent(0.12, "en_US"), "12%");
    EXPECT_EQ(NumberText::percent(1.0, "en_US"), "100%");
    EXPECT_EQ(NumberText::percent(0.004, "en_US"), "0%");
    EXPECT_EQ(NumberText::percent(0.125, "en_US"), "12%"); // halves go to the even neighbour
    // Turkish writes the sign in front, so its place has to come from the locale; appending it to
    // the number would fail here.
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
    // A share of 0.1234 is 12.34 percent and loses its second decimal, while 0.5 keeps a zero as
    // 50.0%. NaN is written as zero.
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
