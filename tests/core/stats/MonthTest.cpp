/*
 * Covers months and the date ranges built from them: parsing and labels, the JSON form, fitting a
 * range to a histogram and the SQL condition. A month is a single running index, so stepping and
 * distance are plain arithmetic. A range has two optional ends, and an absent end means open. Most
 * range tests share one histogram and differ in the texts they parse.
 */
#include "stats/Month.h"
#include "stats/DateRange.h"
#include "stats/DateRangeCoding.h"
#include "stats/DecodingError.h"
#include "stats/Dimension.h"

#include <gtest/gtest.h>

namespace corvel {
namespace {

TEST(Month, ParsesOnlyExactYearDashMonthTexts)
{
    struct Case {
        const char* text;
        std::optional<std::int64_t> index;
    };
    // The index is twelve times the year plus the month less one: 2024 * 12 + 2 is 24290. Texts of
    // the right length still fail if the dash is misplaced, as in "202-403", and a month without
    // its leading zero fails too.
    const Case cases[] = {
        {"2024-03", 24290},
        {"1975-01", 23700},
        {"0005-01", 60},
        {"2024-3", std::nullopt},
        {"2024-13", std::nullopt},
        {"2024-00", std::nullopt},
        {"2024/03", std::nullopt},
        {"24-3-01", std::nullopt},
        {"202-403", std::nullopt},
        {"abcd-01", std::nullopt},
        {"", std::nullopt},
        {"2024-03 ", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto month = Month::parse(c.text);
        EXPECT_EQ(month ? std::optional(month->index) : std::nullopt, c.index) << c.text;
    }
}

TEST(Month, TextFormsAndLabels)
{
    const Month march = *Month::parse("2024-03");
    EXPECT_EQ(march.year(), 2024);
    EXPECT_EQ(march.monthNumber(), 3);
    EXPECT_EQ(march.description(), "2024-03");
    EXPECT_EQ(march.shortLabel(), "MAR 2024");
    EXPECT_EQ(march.longLabel(), "March 2024");
    EXPECT_EQ(march.compactLabel(), "MAR 24");
    EXPECT_EQ(Month::of(1999, 12).compactLabel(), "DEC 99");
    EXPECT_EQ(Month::of(2005, 1).compactLabel(), "JAN 05");
    EXPECT_EQ(Month::of(5, 1).description(), "0005-01");
    // Both steps cross a year's end, where the index needs no carry: December 2024 plus one is
    // January 2025.
    EXPECT_EQ(Month::of(2024, 12).advanced(1), Month::of(2025, 1));
    EXPECT_EQ(Month::of(2023, 11).distance(Month::of(2024, 2)), 3);
}

TEST(MonthCoding, RoundTripsAndNamesABadMonth)
{
    const DateRange range{Month::of(2020, 1), Month::of(2021, 12)};
    EXPECT_EQ(DateRangeCoding::decodeRange(DateRangeCoding::encode(range)), range);
    EXPECT_EQ(DateRangeCoding::encode(DateRange{}), "{}");
    EXPECT_EQ(DateRangeCoding::encode(DateRange{std::nullopt, Month::of(2021, 2)}), R"({"last":"2021-02"})");
    EXPECT_EQ(DateRangeCoding::decodeRange(R"({"first":"2019-07"})"), (DateRange{Month::of(2019, 7), std::nullopt}));
    // The error is caught by hand because both its cause and its text, which quotes the bad month,
    // are checked.
    try {
        DateRangeCoding::decodeRange(R"({"first":"2019-13"})");
        FAIL() << "a month out of range must not decode";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.cause(), DecodingError::Cause::notAMonth);
        EXPECT_STREQ(error.what(), "not a month: 2019-13");
    }
    // Broken JSON, a number in place of a text and an array in place of an object all have to
    // surface as DecodingError, not as an error of the parser.
    EXPECT_THROW(DateRangeCoding::decodeRange("{first"), DecodingError);
    EXPECT_THROW(DateRangeCoding::decodeRange(R"({"first":201907})"), DecodingError);
    EXPECT_THROW(DateRangeCoding::decodeRange("[]"), DecodingError);
}

// A histogram from 2019-01 to 2022-06.
MonthHistogram histogram(std::int64_t earlier)
{
    // The span is 42 months. The argument is the number of items before it, which decides whether
    // a range starting in its first month may be treated as open.
    MonthHistogram result;
    result.start = Month::of(2019, 1);
    result.end = Month::of(2022, 6);
    result.earlier = earlier;
    return result;
}

std::optional<Month> month(const char* text)
{
    // A null text gives an open end. A text that does not parse would do so as well, so the tables
    // below need valid months.
    return text ? Month::parse(text) : std::nullopt;
}

TEST(DateRange, ClampsToTheHistogram)
{
    struct Case {
        const char* first;
        const char* last;
        std::int64_t earlier;
        std::optional<DateRange> expected;
    };
    // An end that reaches the histogram's edge becomes open, and a range open at both ends becomes
    // nullopt. With 3 earlier items the start 2019-01 is kept, since opening it would let them in.
    // An end beyond the far side is pulled in: a start of 2030-01 becomes 2022-06. In the last row
    // the end lies before the start and is raised to it, which leaves one month.
    const Case cases[] = {
        {"2019-01", "2020-05", 0, DateRange{std::nullopt, month("2020-05")}},
        {"2019-01", "2020-05", 3, DateRange{month("2019-01"), month("2020-05")}},
        {"2010-04", "2020-05", 0, DateRange{std::nullopt, month("2020-05")}},
        {"2020-02", "2022-06", 0, DateRange{month("2020-02"), std::nullopt}},
        {"2020-02", "2030-01", 0, DateRange{month("2020-02"), std::nullopt}},
        {"2019-01", "2022-06", 0, std::nullopt},
        {nullptr, nullptr, 0, std::nullopt},
        {"2030-01", nullptr, 0, DateRange{month("2022-06"), std::nullopt}},
        {nullptr, "2010-01", 0, DateRange{std::nullopt, month("2019-01")}},
        {"2020-03", "2010-01", 0, DateRange{month("2020-03"), month("2020-03")}},
    };
    for (const Case& c : cases) {
        const DateRange range{month(c.first), month(c.last)};
        EXPECT_EQ(range.clamped(histogram(c.earlier)), c.expected)
            << (c.first ? c.first : "open") << "…" << (c.last ? c.last : "open") << " earlier " << c.earlier;
    }
    // Without any months in the histogram there is nothing to fit a range to, so the result is
    // nullopt even for a valid start.
    EXPECT_EQ((DateRange{month("2020-01"), std::nullopt}).clamped(MonthHistogram{}), std::nullopt);
}

TEST(DateRange, BoundsStayWithinTheHistogram)
{
    const auto bounds = [](const char* first, const char* last) {
        return DateRange{month(first), month(last)}.bounds(histogram(0));
    };
    // Unlike clamped(), bounds() fills open ends with the histogram's own, so the result names
    // both months.
    EXPECT_EQ(bounds(nullptr, nullptr), std::pair(*month("2019-01"), *month("2022-06")));
    EXPECT_EQ(bounds("2018-01", "2030-01"), std::pair(*month("2019-01"), *month("2022-06")));
    EXPECT_EQ(bounds("2030-01", nullptr), std::pair(*month("2022-06"), *month("2022-06")));
    // A reversed range collapses to its start, 2020-05, instead of being swapped.
    EXPECT_EQ(bounds("2020-05", "2020-01"), std::pair(*month("2020-05"), *month("2020-05")));
    EXPECT_EQ(DateRange{}.bounds(MonthHistogram{}), std::nullopt);
}

TEST(DateRange, MonthAxisTakesAtMostTwentyFourMonths)
{
    // Both ends count: January 2020 to December 2021 is 24 months and fits, and one month more
    // does not. Open ends are filled from the histogram first, so 2021-01 onwards is 18 months and
    // an entirely open range is 42.
    EXPECT_TRUE((DateRange{month("2020-01"), month("2021-12")}).fitsMonthAxis(histogram(0)));
    EXPECT_FALSE((DateRange{month("2020-01"), month("2022-01")}).fitsMonthAxis(histogram(0)));
    EXPECT_FALSE(DateRange{}.fitsMonthAxis(histogram(0)));
    EXPECT_FALSE((DateRange{month("2019-01"), month("2022-06")}).fitsMonthAxis(histogram(0)));
    EXPECT_TRUE((DateRange{month("2021-01"), std::nullopt}).fitsMonthAxis(histogram(0)));
    EXPECT_FALSE((DateRange{month("2021-01"), std::nullopt}).fitsMonthAxis(MonthHistogram{}));
}

TEST(DateRange, SqlClauseBindsTheBoundsAndCapsTheUpperOne)
{
    const std::string cap = monthKeyCap();
    const DateRange::SqlClause open = DateRange{}.sqlClause();
    // The bounds travel as parameters and are compared as texts, which works because month keys
    // have a fixed width with leading zeros.
    EXPECT_EQ(open.sql, "(m.capture_month >= ? AND m.capture_month <= ?)");
    EXPECT_EQ(open.lower, "1975-01");
    EXPECT_EQ(open.upper, cap);

    const DateRange::SqlClause late = DateRange{month("1960-02"), month("9999-01")}.sqlClause();
    // 1975-01 stands in only for an absent start, so 1960-02 passes unchanged. The upper bound is
    // capped whether it is absent or given, so 9999-01 becomes the cap and 2001-07 stays.
    EXPECT_EQ(late.lower, "1960-02") << "a present start is not raised";
    EXPECT_EQ(late.upper, cap);
    EXPECT_EQ((DateRange{std::nullopt, month("2001-07")}).sqlClause().upper, "2001-07");
}

} // namespace
} // namespace corvel
