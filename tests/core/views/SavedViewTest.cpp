/*
 * Checks the rules of a single saved view: how its name is cleaned and compared, which fields it
 * keeps, and the texts made from it. The suggested name and the kept text both build on the
 * wording of the date range, which takes a histogram of photo counts per month to fill in an open
 * end. Names are limited to forty characters as a reader sees them, not bytes. No stored state is
 * involved, so each case stands alone.
 */
#include "views/SavedView.h"

#include <gtest/gtest.h>

#include <string>

namespace corvel {
namespace {

using namespace std::string_literals;

// Each month gets a count of 1, however often it is given. The start is moved back to January of
// the earliest year, while the end is the last month itself: April 2019 and August 2024 give
// January 2019 to August 2024. Without months the start and end keep their defaults.
MonthHistogram histogramOf(std::initializer_list<Month> months)
{
    MonthHistogram histogram;
    for (Month month : months) {
        histogram.counts[month] = 1;
    }
    if (!histogram.counts.empty()) {
        histogram.start = Month::of(histogram.counts.begin()->first.year(), 1);
        histogram.end = histogram.counts.rbegin()->first;
    }
    return histogram;
}

struct NameCase {
    const char* title;
    std::string given;
    std::string normalized;
};

class NormalizedName : public testing::TestWithParam<NameCase> { };

TEST_P(NormalizedName, TrimsCutsAndTrimsAgain)
{
    EXPECT_EQ(SavedView::normalizedName(GetParam().given), GetParam().normalized);
}

// 39 letters, a blank at the 40th place, then more.
const std::string blankAtForty = std::string(39, 'a') + " bcdef";
// "é" as e and a combining accent, a family emoji of seven code points: one character each.
const std::string combined = "e\u0301";
const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";

// Blanks include the no-break and em space. In blank_at_forty the cut leaves 39 letters and a
// blank, which the second trim removes. Markup and a NUL inside a name are kept; the s suffix is
// needed there, as a plain literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(Cases, NormalizedName,
    testing::Values(NameCase{"empty", "", ""}, NameCase{"blanks_only", " \t\n\u00A0\u2003 ", ""},
        NameCase{"surrounding_space", "  Street 2024 \n", "Street 2024"},
        NameCase{"blank_at_forty", blankAtForty, std::string(39, 'a')},
        NameCase{"ten_thousand", std::string(10000, 'x'), std::string(40, 'x')},
        NameCase{"graphemes_not_bytes",
            [] {
                // Alternates the two characters up to 45, of which the first 40 must survive.
                // Those 40 take up 180 code points and 560 bytes in UTF-8, so a cut by either of
                // those units would come out too short.
                std::string text;
                for (int i = 0; i < 45; ++i) {
                    text += i % 2 == 0 ? combined : family;
                }
                return text;
            }(),
            [] {
                std::string text;
                for (int i = 0; i < 40; ++i) {
                    text += i % 2 == 0 ? combined : family;
                }
                return text;
            }()},
        NameCase{"right_to_left", " \u05E9\u05DC\u05D5\u05DD 2024 ", "\u05E9\u05DC\u05D5\u05DD 2024"},
        NameCase{"nul_kept", "a\0b"s, "a\0b"s}, NameCase{"html_kept", "<b>Bold</b> &amp;", "<b>Bold</b> &amp;"}),
    [](const auto& info) { return std::string(info.param.title); });

TEST(SavedView, NamesMatchByCaseAndSurroundingSpace)
{
    EXPECT_EQ(SavedView::matchingKey("  Street PHOTOS "), SavedView::matchingKey("street photos"));
    // Letters outside ASCII must be folded too, which a byte-wise lower-casing would miss.
    EXPECT_EQ(SavedView::matchingKey("ÉTÉ"), SavedView::matchingKey("été"));
    EXPECT_NE(SavedView::matchingKey("street"), SavedView::matchingKey("streets"));
}

TEST(SavedView, KeepsALensForFocalLengthsOnly)
{
    // The lens is dropped when the view is made, so later texts and the stored form never see it
    // for another statistic.
    EXPECT_EQ(SavedView::make("", "cameras", std::nullopt, std::nullopt, std::nullopt, "XF23mm").lens, std::nullopt);
    EXPECT_EQ(SavedView::make("", "focalLengths", std::nullopt, std::nullopt, std::nullopt, "XF23mm").lens, "XF23mm");
}

// An empty histogram stands for a library without counts, where an open end cannot be filled in.
struct RangeCase {
    const char* title;
    DateRange range;
    MonthHistogram histogram;
    std::string words;
};

class RangeText : public testing::TestWithParam<RangeCase> { };

TEST_P(RangeText, NamesTheRange)
{
    EXPECT_EQ(SavedView::rangeText(GetParam().range, GetParam().histogram), GetParam().words);
}

// A range from January to December is written in years, and anything else in months. Equal ends
// are written once. An open end takes its month from the histogram: open until December 2023
// starts in January 2018, so it reads "2018 – 2023", while open from March 2021 ends with the last
// counted month, May 2023. Without counts the words "from" or "to" show the open side.
INSTANTIATE_TEST_SUITE_P(Cases, RangeText,
    testing::Values(RangeCase{"all_time_empty", {}, {}, "All time"},
        RangeCase{"one_whole_year", {Month::of(2024, 1), Month::of(2024, 12)}, {}, "2024"},
        RangeCase{"whole_years", {Month::of(2019, 1), Month::of(2024, 12)}, {}, "2019 – 2024"},
        RangeCase{"one_month", {Month::of(2021, 3), Month::of(2021, 3)}, {}, "MAR 2021"},
        RangeCase{"months", {Month::of(2021, 3), Month::of(2023, 6)}, {}, "MAR 2021 – JUN 2023"},
        RangeCase{"end_only_no_counts", {std::nullopt, Month::of(2023, 6)}, {}, "to JUN 2023"},
        RangeCase{"start_only_no_counts", {Month::of(2021, 3), std::nullopt}, {}, "from MAR 2021"},
        RangeCase{"open_start_from_histogram", {std::nullopt, Month::of(2023, 12)},
            histogramOf({Month::of(2018, 1), Month::of(2023, 5)}), "2018 – 2023"},
        RangeCase{"open_end_from_histogram", {Month::of(2021, 3), std::nullopt},
            histogramOf({Month::of(2018, 1), Month::of(2023, 5)}), "MAR 2021 – MAY 2023"}),
    [](const auto& info) { return std::string(info.param.title); });

TEST(SavedView, SuggestsTheLongestNameThatFits)
{
    const MonthHistogram histogram = histogramOf({Month::of(2019, 4), Month::of(2024, 8)});
    const DateRange years{Month::of(2019, 1), Month::of(2024, 12)};
    // A view without a range adds no "All time" here, unlike in the kept text, and a pie chart is
    // not mentioned.
    EXPECT_EQ(SavedView::make("", "brands", ChartStyle::pie, std::nullopt, std::nullopt, std::nullopt)
                  .suggestedName(histogram),
        "Brands");
    EXPECT_EQ(
        SavedView::make("", "years", ChartStyle::overTime, std::nullopt, years, std::nullopt).suggestedName(histogram),
        "Years over time · 2019 – 2024");
    EXPECT_EQ(
        SavedView::make("", "cameras", ChartStyle::overTime, "lensName", years, std::nullopt).suggestedName(histogram),
        "Cameras by Lens · 2019 – 2024")
        << "a split replaces the over-time words";
    EXPECT_EQ(
        SavedView::make("", "brands", std::nullopt, "nonesuch", std::nullopt, std::nullopt).suggestedName(histogram),
        "Brands")
        << "an unknown split names nothing";
    // A statistic without a known title is shown by its stored name.
    EXPECT_EQ(SavedView::make("", "nonesuch", std::nullopt, std::nullopt, std::nullopt, std::nullopt)
                  .suggestedName(histogram),
        "nonesuch");
}

// The parts are given up in a fixed order, and each step is taken only if the text is still longer
// than forty characters.
TEST(SavedView, SuggestionDropsRangeThenSplitThenCutsToForty)
{
    const MonthHistogram histogram;
    const DateRange months{Month::of(2021, 3), Month::of(2023, 6)};
    const std::string lens = "XF16-55mmF2.8 R LM WR";
    // With the split: head, lens and range are 74 characters, head and lens 52; the plain head and
    // the lens are 37.
    EXPECT_EQ(SavedView::make("", "focalLengths", ChartStyle::bar, "focalRange", months, lens).suggestedName(histogram),
        "Focal lengths · XF16-55mmF2.8 R LM WR");
    // The head and its separator take 16 characters, the lens 2, the next separator 3 and the
    // range 19. In UTF-8 the text has 44 bytes, so counting bytes would drop the range.
    EXPECT_EQ(SavedView::make("", "focalLengths", ChartStyle::bar, std::nullopt, months, "XF").suggestedName(histogram),
        "Focal lengths · XF · MAR 2021 – JUN 2023")
        << "exactly forty characters fit";
    // One more letter in the lens makes 41 characters, so the range goes as a whole and is not
    // shortened.
    EXPECT_EQ(
        SavedView::make("", "focalLengths", ChartStyle::bar, std::nullopt, months, "XF1").suggestedName(histogram),
        "Focal lengths · XF1");
    // Here even head and lens are too long. The cut at forty ends on the blank after "alone", and
    // trimming it leaves 39 characters.
    const std::string longLens = "A lens whose name alone runs past forty characters and on";
    EXPECT_EQ(
        SavedView::make("", "focalLengths", ChartStyle::bar, std::nullopt, months, longLens).suggestedName(histogram),
        "Focal lengths · A lens whose name alone");
}

TEST(SavedView, KeptTextSaysWhatTheViewKeeps)
{
    const MonthHistogram histogram;
    const DateRange years{Month::of(2019, 1), Month::of(2024, 12)};
    // The range is always spelled out here, so a view without one says "All time".
    EXPECT_EQ(
        SavedView::make("", "brands", ChartStyle::pie, std::nullopt, std::nullopt, std::nullopt).keptText(histogram),
        "Brands · Pie · All time");
    // With a split the chart kind is not named: the bars are missing from this text but appear in
    // the next one.
    EXPECT_EQ(SavedView::make("", "cameras", ChartStyle::bar, "lensName", years, std::nullopt).keptText(histogram),
        "Cameras · split by Lens · 2019 – 2024");
    EXPECT_EQ(
        SavedView::make("", "focalLengths", ChartStyle::bar, std::nullopt, std::nullopt, "XF23mm").keptText(histogram),
        "Focal lengths · Bars · XF23mm · All time");
    // Without a chart kind that part is left out, with no default put in its place.
    EXPECT_EQ(SavedView::make("", "years", std::nullopt, std::nullopt, std::nullopt, std::nullopt).keptText(histogram),
        "Years · All time");
    EXPECT_EQ(SavedView::make("", "years", ChartStyle::overTime, std::nullopt, std::nullopt, std::nullopt)
                  .keptText(histogram),
        "Years · Over time · All time");
}

// Matches the saved form, which writes a year in four digits. Both limits are storable themselves,
// and an open end is no obstacle.
TEST(SavedView, StorableOnlyWithinYearsZeroToNineThousandNineHundredNinetyNine)
{
    auto view = [](std::optional<Month> first, std::optional<Month> last) {
        return SavedView::make("", "brands", std::nullopt, std::nullopt, DateRange{first, last}, std::nullopt);
    };
    EXPECT_TRUE(view(Month::of(0, 1), Month::of(9999, 12)).isStorable());
    EXPECT_TRUE(view(std::nullopt, std::nullopt).isStorable());
    // The other end is open in this case and the next, so a single month out of range is enough to
    // refuse the view.
    EXPECT_FALSE(view(Month{-1}, std::nullopt).isStorable());
    EXPECT_FALSE(view(std::nullopt, Month::of(10000, 1)).isStorable());
}

} // namespace
} // namespace corvel
