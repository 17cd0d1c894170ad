/*
 * Checks how the legend of a split chart chooses its wording and size, and how it is then drawn
 * and hit. A list of variants runs from generous to tight, each with a compact flag, a label limit
 * and a number of lines. The layout tests check that list, the labels a variant produces and the
 * choice made from measured heights. The painter tests go through the same choice by calling
 * layout() with a rectangle, then look at the chosen variant, the entries, the accessible part or
 * the painted pixels.
 */
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "ChartFixtures.h"
#include "appearance/Fonts.h"
#include "charts/SplitLegendPainter.h"
#include "support/AppTest.h"

Q_DECLARE_METATYPE(std::vector<double>)

namespace corvel {

using namespace test;

namespace {

using Variant = SplitLegendLayout::Variant;
// Stands for no label limit in the expected variants below.
constexpr int max = SplitLegendLayout::unlimited;

/// Countries split by focal range, four ranges counted and one empty.
SplitSummary focalRanges()
{
    const auto bars = rows({{"France", 10}});
    return split("countries", "focalRange", bars,
        {{"France", "24-34", 5, false}, {"France", "50-69", 3, false}, {"France", std::nullopt, 2, false}});
}

} // namespace

class SplitLegendTest : public test::AppTest {
    Q_OBJECT

private slots:
    // The flag passed to variants() is true for the share card and false for the panel. For a
    // split with a unit, the card begins with uncut labels and may grow to three lines, while the
    // panel starts at 22 characters and stays at two. A split without a unit has no compact form,
    // so both places get the same four variants.
    void variantsAreTriedFromTheMostGenerous()
    {
        const Split range = *Split::byId("focalRange");
        const Split brand = *Split::byId("brand");
        QCOMPARE(SplitLegendLayout::variants(range, true),
            (std::vector<Variant>{{false, max, 2}, {true, max, 2}, {true, max, 3}, {true, 22, 3}, {true, 16, 3},
                {true, 12, 3}, {true, 8, 3}}));
        QCOMPARE(SplitLegendLayout::variants(range, false),
            (std::vector<Variant>{{false, 22, 2}, {true, 22, 2}, {true, 16, 2}, {true, 12, 2}, {true, 8, 2}}));
        const std::vector<Variant> plain{{false, 22, 2}, {false, 16, 2}, {false, 12, 2}, {false, 8, 2}};
        QCOMPARE(SplitLegendLayout::variants(brand, true), plain);
        QCOMPARE(SplitLegendLayout::variants(brand, false), plain);
        QCOMPARE(SplitLegendLayout::maxLines(SplitLegendLayout::variants(range, true)), 3);
        // An empty list still yields two lines, so a caller need not treat it apart.
        QCOMPARE(SplitLegendLayout::maxLines({}), 2);
        QCOMPARE(SplitLegendLayout::linesHeight(2, 11), 38.0);
    }

    void labelsAreCutAtTheVariantsLimit_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("shown");
        QTest::newRow("exactly the limit stays whole") << "Abcdefgh" << 8 << "Abcdefgh";
        // The ellipsis counts towards the limit: nine letters at a limit of 8 become seven letters
        // and the ellipsis.
        QTest::newRow("one more is cut") << "Abcdefghi" << 8 << "Abcdefg…";
        // Length is counted in visible characters, not code units. The e with its two marks counts
        // once, so A, the marked e, b and the ellipsis make up the limit of 4.
        QTest::newRow("combining marks stay with their letter") << "Ae\u0301\u0301bcdefghij" << 4 << "Ae\u0301\u0301b…";
        // Each woman, joiner and laptop sequence counts as one character, which makes three in
        // all. A limit of 2 leaves one whole sequence and the ellipsis; a cut by code unit would
        // break it apart.
        QTest::newRow("an emoji is never split")
            << "\U0001F469\u200D\U0001F4BB\U0001F469\u200D\U0001F4BB\U0001F469" << 2 << "\U0001F469\u200D\U0001F4BB…";
        QTest::newRow("no limit") << QString(40, u'x') << max << QString(40, u'x');
    }

    void labelsAreCutAtTheVariantsLimit()
    {
        QFETCH(QString, label);
        QFETCH(int, limit);
        QFETCH(QString, shown);
        const SplitSummary::Series series{"k", SplitSummary::Kind::named(0), label.toStdString(), 1};
        QCOMPARE(SplitLegendLayout::entryLabel(series, *Split::byId("brand"), {false, limit, 2}), shown);
    }

    // Taking the unit out of each entry is only sound if the heading names it instead, so both
    // sides are checked on the same split. A split without a unit keeps its plain heading even in
    // a compact variant. The unknown series has no range to shorten and keeps its own label.
    void compactVariantsCarryTheUnitInTheHeading()
    {
        const SplitSummary summary = focalRanges();
        const Split& range = summary.split;
        QCOMPARE(SplitLegendLayout::heading(range, {false, 22, 2}), QString::fromStdString(range.name));
        QCOMPARE(SplitLegendLayout::heading(range, {true, 22, 2}), QStringLiteral("Focal range, mm"));
        QCOMPARE(SplitLegendLayout::heading(*Split::byId("brand"), {true, 22, 2}), QStringLiteral("Brand"));
        for (const SplitSummary::Series& series : summary.series) {
            const QString compact = SplitLegendLayout::entryLabel(series, range, {true, max, 2});
            if (series.kind.kind == SplitSummary::Kind::Case::unknown) {
                QCOMPARE(compact, QString::fromStdString(series.label));
            } else {
                QCOMPARE(compact, QString::fromStdString(range.keyLabel(series.id)));
                QVERIFY(!compact.contains(QStringLiteral(" mm")));
            }
        }
    }

    void theFirstVariantThatFitsIsChosen_data()
    {
        QTest::addColumn<std::vector<double>>("heights");
        QTest::addColumn<double>("offered");
        QTest::addColumn<int>("chosen");
        // The focal-range variants of the share card: budgets of 38 for two lines, none for three.
        QTest::newRow("the first fits") << std::vector<double>{38.5, 20, 20, 20, 20, 20, 20} << 60.0 << 0;
        QTest::newRow("just over its budget") << std::vector<double>{38.6, 38, 60, 60, 60, 60, 60} << 60.0 << 1;
        // The first two variants are 60 high and exceed their budget of 38. The third may use
        // three lines and is held only to the 60 offered, so 59 passes.
        QTest::newRow("three lines when two will not do")
            << std::vector<double>{60, 60, 59, 40, 40, 40, 40} << 60.0 << 2;
        // The variants at 70 and 61 exceed the 60 offered, so the choice moves on to index 4 at
        // 59.
        QTest::newRow("taller than offered") << std::vector<double>{60, 60, 70, 61, 59, 40, 40} << 60.0 << 4;
        QTest::newRow("none fits: the last") << std::vector<double>{90, 90, 90, 90, 90, 90, 90} << 60.0 << 6;
    }

    // The list of heights must match the variants one to one, which is why each case gives seven.
    void theFirstVariantThatFitsIsChosen()
    {
        QFETCH(std::vector<double>, heights);
        QFETCH(double, offered);
        QFETCH(int, chosen);
        const auto variants = SplitLegendLayout::variants(*Split::byId("focalRange"), true);
        QCOMPARE(static_cast<int>(SplitLegendLayout::choose(variants, heights, 11, offered)), chosen);
    }

    void onThePanelTheLegendIsAtMostTwoLines()
    {
        SplitLegendPainter legend(focalRanges(), {}, 11, false);
        QCOMPARE(legend.maxHeight(), 38.0);
        // The height must keep to the two-line limit even at 40 pixels, where the entries have
        // little room.
        for (const double width : {40.0, 200.0, 2000.0}) {
            QVERIFY(legend.heightFor(width) <= 38.0);
        }
        // With ample width nothing needs shortening, so the first variant stays.
        legend.layout(QRectF(0, 0, 2000, 38));
        QCOMPARE(legend.chosen(), std::size_t(0));
        // The narrowest space leaves the last variant, labels cut at 8 characters.
        legend.layout(QRectF(0, 0, 30, 38));
        QCOMPARE(legend.chosen(), legend.variants().size() - 1);
    }

    void entriesTakeThePointerAndShowEmptySeriesFaint()
    {
        SplitLegendPainter legend(focalRanges(), {}, 11, false);
        legend.layout(QRectF(0, 0, 600, 38));
        const auto& entries = legend.entries();
        QCOMPARE(entries.size(), focalRanges().series.size());
        for (const auto& entry : entries) {
            // The centre of each entry must lead back to that entry's own series, which would fail
            // if two entries overlapped there or the order were mixed up.
            QCOMPARE(legend.seriesAt(entry.rect.center()), std::optional<std::string>(entry.series));
            QVERIFY(entry.rect.contains(entry.square));
        }
        QVERIFY(!legend.seriesAt(QPointF(-5, -5)));
        const ChartPart part = legend.accessiblePart();
        QCOMPARE(part.identifier, QStringLiteral("statistics.legend"));
        QCOMPARE(part.children.size(), entries.size());
    }

    void theLegendDrawsOnlyInsideItsRect()
    {
        QImage image(400, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        SplitLegendPainter legend(focalRanges(), {}, 11, false);
        // At 20 pixels the area is lower than the 38 that two lines take, and it is narrow as
        // well, so a legend that did not keep to its rectangle would leave marks outside.
        const QRectF area(100, 50, 60, 20);
        legend.layout(area);
        QPainter painter(&image);
        legend.paint(painter);
        // Ends painting before the pixels are read, since an image should not be inspected while a
        // painter is still active on it.
        painter.end();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Tests the pixel's centre, so the edges are unambiguous: column 99 has its centre
                // at 99.5 and is outside, column 100 at 100.5 is inside.
                if (!area.contains(QPointF(x + 0.5, y + 0.5))) {
                    QCOMPARE(image.pixel(x, y), QColor(Qt::white).rgb());
                }
            }
        }
    }
};

} // namespace corvel

// Measuring and painting text needs a GUI application, which the guiless main would not create.
QTEST_MAIN(corvel::SplitLegendTest)
#include "SplitLegendTest.moc"
