/*
 * Fixes the catalogue of statistics: their order, the charts they offer, the traits that screens
 * ask about and the wording of their keys. Tables list the expected values per statistic and the
 * tests walk through them. Derived answers, such as the next chart or the glyph questions, are
 * checked against the fields they come from. Changed forms, such as the monthly one, are made from
 * a catalogue entry and must keep the properties that were not replaced. The chart styles' raw
 * texts are checked for an exact round trip.
 */
#include "stats/Statistic.h"

#include <gtest/gtest.h>

namespace corvel {
namespace {

const Statistic& statistic(std::string_view id)
{
    for (const Statistic& s : Statistic::all()) {
        if (s.id == id) {
            return s;
        }
    }
    // Throwing with the id makes an unknown one visible in the test failure.
    throw std::out_of_range(std::string(id));
}

TEST(Statistic, CatalogueOrderAndDefaults)
{
    using enum ChartStyle;
    struct Case {
        const char* id;
        const Dimension& dimension;
        ChartStyle defaultChart;
        std::vector<ChartStyle> ordered;
        Statistic::BarDirection direction;
    };
    const auto h = Statistic::BarDirection::horizontal;
    const auto v = Statistic::BarDirection::vertical;
    // The order of this table is part of the expectation, because entries are compared with the
    // catalogue by position.
    const Case cases[] = {
        {"brands", Dimension::brand(), pie, {pie, bar, overTime}, h},
        {"cameras", Dimension::camera(), bar, {pie, bar, overTime}, h},
        {"phoneCameras", Dimension::phoneCamera(), pie, {pie, bar, overTime}, h},
        {"lenses", Dimension::lensName(), bar, {pie, bar, overTime}, h},
        {"focalRanges", Dimension::focalRange(), bar, {pie, bar, overTime}, v},
        {"focalLengths", Dimension::focalLength(), bar, {bar}, v},
        {"years", Dimension::year(), bar, {bar}, v},
        {"countries", Dimension::country(), bar, {pie, bar, overTime}, h},
    };
    // The sizes must match before the loop, which uses one index for both the catalogue and the
    // table.
    ASSERT_EQ(Statistic::all().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Statistic& s = Statistic::all()[i];
        const Case& c = cases[i];
        EXPECT_EQ(s.id, c.id);
        // Numbers start at 1 and follow the catalogue order, so moving an entry also changes its
        // number.
        EXPECT_EQ(s.number, static_cast<int>(i) + 1);
        EXPECT_EQ(s.dimension, c.dimension) << c.id;
        EXPECT_EQ(s.measure, Measure::itemCount());
        EXPECT_EQ(s.defaultChart(), c.defaultChart) << c.id;
        EXPECT_EQ(s.orderedCharts(), c.ordered) << c.id;
        // The statistics here offer either all three charts or bars alone, so a count of three is
        // the same as offering the chart over time.
        EXPECT_EQ(s.offersOverTime(), c.ordered.size() == 3) << c.id;
        EXPECT_EQ(s.barDirection, c.direction) << c.id;
        EXPECT_EQ(s.fillsYearGaps, s.id == "years") << c.id;
    }
}

// What the screens ask of each statistic, as the catalogue sets it.
TEST(Statistic, TraitsOfTheCatalogue)
{
    using Glyph = Statistic::RowGlyph;
    using Family = Statistic::ColourFamily;
    // The five flags are matched by position, so a new one must be added at the same place in each
    // row of the table.
    struct Case {
        const char* id;
        Glyph glyph;
        Family family;
        bool narrowsByLens;
        bool hasFocalKey;
        bool inFocalOrder;
        bool phonesOnly;
        bool needsCameraDetails;
        const char* missingNoun;
    };
    // Narrowing by lens and having a focal key belong to focal lengths alone, and focal order to
    // focal ranges alone. Years and countries are the two that do not need camera details.
    const Case cases[] = {
        {"brands", Glyph::none, Family::brand, false, false, false, false, true, "a camera brand"},
        {"cameras", Glyph::device, Family::cameraBrand, false, false, false, false, true, "a camera model"},
        {"phoneCameras", Glyph::phoneLens, Family::none, false, false, false, true, true, "a location"},
        {"lenses", Glyph::lens, Family::lensBrand, false, false, false, false, true, "a lens name"},
        {"focalRanges", Glyph::none, Family::none, false, false, true, false, true, "a focal length"},
        {"focalLengths", Glyph::none, Family::none, true, true, false, false, true, "a focal length"},
        {"years", Glyph::none, Family::none, false, false, false, false, false, "a capture date"},
        {"countries", Glyph::none, Family::none, false, false, false, false, false, "a location"},
    };
    ASSERT_EQ(Statistic::all().size(), std::size(cases));
    for (const Case& c : cases) {
        const Statistic::Traits& traits = statistic(c.id).traits;
        EXPECT_EQ(traits.rowGlyph, c.glyph) << c.id;
        EXPECT_EQ(traits.colourFamily, c.family) << c.id;
        EXPECT_EQ(traits.narrowsByLens, c.narrowsByLens) << c.id;
        EXPECT_EQ(traits.hasFocalKey, c.hasFocalKey) << c.id;
        EXPECT_EQ(traits.inFocalOrder, c.inFocalOrder) << c.id;
        EXPECT_EQ(traits.phonesOnly, c.phonesOnly) << c.id;
        EXPECT_EQ(traits.needsCameraDetails, c.needsCameraDetails) << c.id;
        EXPECT_EQ(traits.missingNoun, c.missingNoun) << c.id;
        // These three answers follow from the one glyph field. A phone lens glyph counts as a row
        // glyph but is neither a device nor a lens glyph, so phone cameras answer yes only to the
        // first.
        EXPECT_EQ(statistic(c.id).hasRowGlyph(), c.glyph != Glyph::none) << c.id;
        EXPECT_EQ(statistic(c.id).hasDevices(), c.glyph == Glyph::device) << c.id;
        EXPECT_EQ(statistic(c.id).hasLensGlyphs(), c.glyph == Glyph::lens) << c.id;
    }
    // The statistic found here is the one whose narrowsByLens flag is set in the table above.
    EXPECT_EQ(Statistic::narrowedByLens().id, "focalLengths");
}

TEST(Statistic, NextChartWrapsAndNeedsTwoKinds)
{
    using enum ChartStyle;
    // The last kind wraps round to the first: after pie and bar comes over time, then pie again.
    EXPECT_EQ(statistic("brands").nextChart(overTime), pie);
    EXPECT_EQ(statistic("brands").nextChart(pie), bar);
    EXPECT_EQ(statistic("cameras").nextChart(pie), bar);
    // One kind leaves nothing to switch to. That holds even if the current kind is not the one
    // offered, as with the pie below.
    EXPECT_EQ(statistic("years").nextChart(bar), std::nullopt);
    EXPECT_EQ(statistic("focalLengths").nextChart(pie), std::nullopt);

    Statistic twoKinds = statistic("brands");
    // Bar is listed first, but the cycle still begins with pie, so the order in which kinds are
    // assigned does not matter. Over time is not offered, counts as last and wraps to pie.
    twoKinds.charts = {bar, pie};
    EXPECT_EQ(twoKinds.nextChart(overTime), pie) << "a kind not offered counts as the last";
}

TEST(Statistic, CountedDimensionAndMonthForm)
{
    const Statistic& focal = statistic("focalLengths");
    // No lens at all selects focalLength35. A lens that is given selects focalLength, and an empty
    // string counts as given, so it must not be treated like an absent one.
    EXPECT_EQ(focal.countedDimension(std::nullopt), Dimension::focalLength35());
    EXPECT_EQ(focal.countedDimension(std::string()), Dimension::focalLength());
    EXPECT_EQ(focal.countedDimension("EF 50mm"), Dimension::focalLength());
    // A statistic that is not narrowed by lens keeps its own dimension.
    EXPECT_EQ(statistic("lenses").countedDimension(std::nullopt), Dimension::lensName());

    // The monthly form changes the dimension, the headline and the noun for its items. The title
    // still says years, undated items keep their label and gaps are still filled.
    const Statistic byMonth = statistic("years").byMonth();
    EXPECT_EQ(byMonth.dimension, Dimension::month());
    EXPECT_EQ(byMonth.title, "Years");
    EXPECT_EQ(byMonth.unknownLabel, "Undated");
    EXPECT_EQ(byMonth.headline, "Month");
    EXPECT_EQ(byMonth.itemNoun, "months");
    EXPECT_TRUE(byMonth.fillsYearGaps);

    // The replacement is made on a returned copy, which is why the shared catalogue entry can be
    // used directly.
    EXPECT_EQ(statistic("brands").replacingDimension(Dimension::camera()).dimension, Dimension::camera());
    Statistic filling = statistic("brands");
    // This flag alone differs between the two, so equality has to include it.
    filling.fillsYearGaps = true;
    EXPECT_NE(filling, statistic("brands"));
}

TEST(Statistic, KeyLabels)
{
    struct Case {
        const char* statistic;
        std::string key;
        std::string label;
    };
    const Case cases[] = {
        {"brands", "", "Unknown brand"},
        {"brands", "Canon", "Canon"},
        {"years", "undated", "Undated"},
        {"years", "2019", "2019"},
        {"countries", "unknown", "Unknown country"},
        {"cameras", "Canon \u00B7 EOS R5", "EOS R5"},
        {"cameras", "Canon \u00B7 A \u00B7 B", "A \u00B7 B"},
        {"cameras", "Leica M6", "Leica M6"},
        {"phoneCameras", "backTelephoto", "Back telephoto"},
        {"phoneCameras", "backUltraWide", "Back ultra wide"},
        {"phoneCameras", "front", "Front"},
        {"phoneCameras", "phone", "phone"},
        {"phoneCameras", "unknown", "Unknown phone camera"},
        {"focalRanges", "<18", "Under 18 mm"},
        {"focalRanges", "400+", "400 mm and over"},
        {"focalRanges", "105-199", "105\u2013199 mm"},
        {"focalLengths", "24", "24 mm"},
        {"lenses", "EF 24-70mm", "EF 24-70mm"},
        {"lenses", "iPhone 12 Pro back triple camera 6mm f/2", "iPhone 12 Pro \u00B7 telephoto"},
        {"lenses", "", "Unknown lens"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(statistic(c.statistic).keyLabel(c.key), c.label) << c.statistic << " " << c.key;
    }
    const Statistic byMonth = statistic("years").byMonth();
    EXPECT_EQ(byMonth.keyLabel("1999-12"), "DEC 99");
    // There is no month 13, so the key is shown as it stands instead of being turned into a date.
    EXPECT_EQ(byMonth.keyLabel("1999-13"), "1999-13");
}

TEST(ChartStyle, RawTextsMatchExactly)
{
    EXPECT_EQ(chartStyleFromRawValue("overTime"), ChartStyle::overTime);
    // The capital letter is enough to make the text unknown; nothing is guessed from a near match.
    EXPECT_EQ(chartStyleFromRawValue("Pie"), std::nullopt);
    // Every style must survive being written as text and read back, so a new style needs both
    // directions.
    for (ChartStyle style : allChartStyles) {
        EXPECT_EQ(chartStyleFromRawValue(rawValue(style)), style);
    }
}

} // namespace
} // namespace corvel
