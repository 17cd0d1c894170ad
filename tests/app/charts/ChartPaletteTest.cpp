/*
 * Checks which colour ChartPalette gives to each row, split series and ramp step. palette() builds
 * one for a statistic with a fixed accent, rowColors() returns a map by row key, and colours()
 * puts that map back into row order so that it can be compared with a plain list. Expected values
 * are the accent or chart(i), an entry of Palette::chartColors(), so the tests pin the choice of a
 * colour and not its shade.
 */
#include "charts/ChartPalette.h"
#include "appearance/Palette.h"
#include "stats/AxisTails.h"
#include "stats/OrderedRamp.h"

#include <QTest>

namespace corvel {

namespace {

const RGB accent = AccentPresets::rgb(AccentPreset::garnet);
// Built from the constant above, which works because constants in one file are initialised in the
// order they are written.
const QColor accentColor = RGBs::color(accent);

QColor chart(std::size_t i)
{
    return RGBs::color(Palette::chartColors()[i]);
}

// Hands out a reference into Statistic::all(), so that list must outlive the call. An unknown id
// ends the whole run through qFatal(), as there is nothing to return.
const Statistic& statistic(const std::string& id)
{
    for (const Statistic& each : Statistic::all()) {
        if (each.id == id) {
            return each;
        }
    }
    qFatal("no statistic %s", id.c_str());
}

SummaryRow row(const std::string& key, std::int64_t value)
{
    return SummaryRow{key, key, value, 0};
}

const SummaryRow otherRow{std::string(AxisTails::other), "Other", 0, 0};

ChartPalette palette(const std::string& id, std::vector<std::string> brandOrder = {})
{
    return ChartPalette(AccentColors{accent}, statistic(id), std::move(brandOrder), {});
}

// The colours of `rows`, in the order of the rows.
QList<QColor> colours(const std::map<std::string, QColor>& map, const std::vector<SummaryRow>& rows)
{
    QList<QColor> list;
    for (const SummaryRow& each : rows) {
        // at() throws for a key the palette left out, so a missing colour can't pass as a default
        // one.
        list.append(map.at(each.key));
    }
    return list;
}

} // namespace

class ChartPaletteTest : public QObject {
    Q_OBJECT

private slots:
    void brandsByPlaceInBrandOrder()
    {
        const std::vector<std::string> order{
            "Canon", "Nikon", "Sony", "Fuji", "Leica", "Pentax", "Hasselblad", "Ricoh"};
        const std::vector<SummaryRow> rows{
            row("Canon", 50), row("Sony", 40), row("Ricoh", 30), row("Olympus", 20), row("Nikon", 10), otherRow};
        // Place 0 takes the accent and place n the chart colour n - 1: Nikon at 1 gets chart(0),
        // Sony at 2 gets chart(1). Ricoh sits at 7, and Olympus is not in the order at all.
        const auto map = palette("brands", order).rowColors(rows, ChartStyle::pie);
        // Index 7 and beyond, or missing from a long order, is c5 like the other row.
        QCOMPARE(colours(map, rows), (QList<QColor>{accentColor, chart(1), chart(5), chart(5), chart(0),
                                         RGBs::color(ChartPalette::otherColor())}));
        QCOMPARE(map.size(), rows.size());
    }

    void brandsWithoutOrderAreAllAccent()
    {
        const std::vector<SummaryRow> rows{row("Canon", 5), row("Nikon", 3)};
        QCOMPARE(colours(palette("brands").rowColors(rows, ChartStyle::bar), rows),
            (QList<QColor>{accentColor, accentColor}));
        const std::vector<SummaryRow> missing{row("Leica", 1)};
        // A brand missing from a short order is coloured as if it came next: after three brands
        // that is place 3, hence chart(2).
        QCOMPARE(colours(palette("brands", {"Canon", "Nikon", "Sony"}).rowColors(missing, ChartStyle::bar), missing),
            QList<QColor>{chart(2)});
    }

    void camerasAlternateWithinTheirFamily()
    {
        const std::vector<SummaryRow> rows{row("Nikon \u00B7 Z6", 10), row("Nikon \u00B7 D850", 30),
            row("Nikon \u00B7 Z8", 20), row("Canon \u00B7 R5", 5), row("X100V", 4), row("Q2", 3)};
        // By value D850 (30) comes first with c0, Z8 (20) follows with c3 and Z6 (10) is back at
        // c0, although Z6 is the first row. Canon is family 0 and has the accent. X100V and Q2
        // have no brand in their keys and alternate between c1 and c4.
        const auto map = palette("cameras", {"Canon", "Nikon"}).rowColors(rows, ChartStyle::bar);
        // Nikon is family 1 (c0, c3 …) by value; keys without a brand share one counter at index 2.
        QCOMPARE(colours(map, rows), (QList<QColor>{chart(0), chart(0), chart(3), accentColor, chart(1), chart(4)}));
    }

    void lensesTakeTheirBrandFromTheMap()
    {
        const std::vector<SummaryRow> rows{row("RF 50mm", 9), row("RF 35mm", 8), row("Mystery", 7)};
        // Lens keys name no brand, so the last argument maps them to one. The second Canon lens
        // gets a light mix of the accent, and "Mystery", which the map lacks, counts as the family
        // after Canon, hence chart(0).
        const ChartPalette lenses(
            AccentColors{accent}, statistic("lenses"), {"Canon"}, {{"RF 50mm", "Canon"}, {"RF 35mm", "Canon"}});
        const QColor light = RGBs::color(SRGBColor::mix(RGB(243 / 255.0, 241 / 255.0, 236 / 255.0), 0.45, accent));
        QCOMPARE(colours(lenses.rowColors(rows, ChartStyle::bar), rows), (QList<QColor>{accentColor, light, chart(0)}));
    }

    void rankedCycleSkipsTheOtherRow()
    {
        std::vector<SummaryRow> rows;
        // Seven rows are one more than the accent and the five colours of the cycle, so p6 starts
        // over at chart(0). chart(5) is left to the other row.
        for (int i = 0; i < 7; ++i) {
            rows.push_back(row("p" + std::to_string(i), 100 - i));
        }
        rows.push_back(otherRow);
        const auto map = palette("phoneCameras").rowColors(rows, ChartStyle::pie);
        QCOMPARE(colours(map, rows),
            (QList<QColor>{accentColor, chart(0), chart(1), chart(2), chart(3), chart(4), chart(0), chart(5)}));
    }

    void peakOnlyTheFirstLargest()
    {
        // 2020 and 2021 tie at 9, and only the earlier row gets the accent.
        const std::vector<SummaryRow> rows{row("2019", 5), row("2020", 9), row("2021", 9), row("2022", 1)};
        QCOMPARE(colours(palette("years").rowColors(rows, ChartStyle::bar), rows),
            (QList<QColor>{chart(0), accentColor, chart(0), chart(0)}));
        // The other row is the largest here but keeps its own colour, and the accent does not pass
        // on to the next largest, so no row has it.
        const std::vector<SummaryRow> withOther{row("a", 1), SummaryRow{otherRow.key, "Other", 50, 0}};
        QCOMPARE(colours(palette("focalRanges").rowColors(withOther, ChartStyle::bar), withOther),
            (QList<QColor>{chart(0), chart(5)}));
        QVERIFY(palette("years").rowColors({}, ChartStyle::bar).empty());
    }

    void splitFillsAndTheirTexts()
    {
        // One series of each kind, with two named ones: place 0 takes the accent and place 7 shows
        // where a late place ends up. Other and unknown have fixed colours that differ from each
        // other.
        const std::vector<SplitSummary::Series> split{{"a", SplitSummary::Kind::named(0), "A"},
            {"b", SplitSummary::Kind::named(7), "B"}, {"o", SplitSummary::Kind::other(), "Other"},
            {"u", SplitSummary::Kind::unknown(), "Unknown"}, {"s", SplitSummary::Kind::ordered(0, 1), "Step"}};
        const ChartPalette p = palette("brands");
        const auto fills = p.splitColors(split);
        QCOMPARE(fills.at("a"), accentColor);
        QCOMPARE(fills.at("b"), chart(4));
        QCOMPARE(fills.at("o"), chart(2));
        QCOMPARE(fills.at("u"), chart(5));
        // A single ordered step aims at lightness 86.
        QVERIFY(
            qAbs(OrderedRamp::lightness(RGB(fills.at("s").redF(), fills.at("s").greenF(), fills.at("s").blueF())) - 86)
            < 0.5);
        // Each text colour belongs to the fill under it, so both maps are asked for the same
        // series.
        const auto texts = p.splitTextColors(split);
        QCOMPARE(texts.at("a"), Palette::text);
        QCOMPARE(texts.at("b"), Palette::darkText);
        QCOMPARE(texts.at("o"), Palette::text);
        QCOMPARE(texts.at("u"), Palette::darkText);
        // Without a split there are no series, and both maps are empty.
        QVERIFY(p.splitColors(std::optional<SplitSummary>()).empty());
        QVERIFY(p.splitTextColors(std::optional<SplitSummary>()).empty());
    }

    void rampRisesToTheAccent()
    {
        // With black as the accent the steps are plain fractions of the light starting colour: its
        // red of 243 / 255 = 0.953 is kept at 75, 50 and 25 percent, giving 0.715, 0.476 and
        // 0.238. The last step is the accent itself.
        const auto steps = ChartPalette::ramp(RGB(0, 0, 0));
        QCOMPARE(steps[0], RGBs::color(RGB(0.7147058823529411, 0.7088235294117646, 0.6941176470588235)));
        QCOMPARE(steps[1], RGBs::color(RGB(0.4764705882352941, 0.4725490196078431, 0.4627450980392157)));
        QCOMPARE(steps[2], RGBs::color(RGB(0.23823529411764705, 0.23627450980392156, 0.23137254901960785)));
        QCOMPARE(ChartPalette::ramp(accent)[3], accentColor);
    }
};

} // namespace corvel

// Colours need no window or font, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(corvel::ChartPaletteTest)
#include "ChartPaletteTest.moc"
