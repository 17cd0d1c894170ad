/*
 * Checks how a chart style leads to a painter, and what that painter reports about hovering,
 * layout and accessibility. A ChartInput carries the rows, the optional split or over-time table
 * and the current hover; chartKindFor() finds the kind for a style, and its painter() picks the
 * class that fits the input. Tests that ask about positions call layout() first, then derive
 * pointer positions from the painter's own geometry or from simple numbers. Nothing is compared as
 * an image.
 */
#include <QTest>

#include "ChartFixtures.h"
#include "appearance/Fonts.h"
#include "charts/BarChartPainter.h"
#include "charts/ChartKinds.h"
#include "charts/FocalLengthsPainter.h"
#include "charts/OverTimeChartPainter.h"
#include "charts/PieChartPainter.h"
#include "stats/AxisTails.h"
#include "support/AppTest.h"

namespace corvel {

using namespace test;

namespace {

// Held as a std::string, the type that hover keys and the pairs given to rows() take.
const std::string other(AxisTails::other);

// Three brands of which the list shows only A, so B and C are what its other row folds. The
// fixture puts every key in the list, hence the overwritten listKeys.
ChartInput abc()
{
    ChartInput made = input(statistic("brands"), rows({{"A", 3}, {"B", 2}, {"C", 1}}));
    made.listKeys = {"A"};
    return made;
}

} // namespace

class ChartKindsTest : public test::AppTest {
    Q_OBJECT

private slots:
    void rowsAreLitByTheHoveredKey_data()
    {
        // "-" means nothing hovered and "other" is swapped for the real key in the test; any
        // further text is used as the key itself.
        QTest::addColumn<QString>("hovered");
        QTest::addColumn<QString>("lit");
        QTest::newRow("nothing hovered: all") << "-"
                                              << "ABC";
        QTest::newRow("one row") << "B"
                                 << "B";
        QTest::newRow("the list's other row: what it folds") << "other"
                                                             << "BC";
        QTest::newRow("a key of no row: none") << "Z"
                                               << "";
    }

    void rowsAreLitByTheHoveredKey()
    {
        QFETCH(QString, hovered);
        QFETCH(QString, lit);
        ChartInput chart = abc();
        if (hovered == u"other") {
            chart.hover.key = other;
        } else if (hovered != u"-") {
            chart.hover.key = hovered.toStdString();
        }
        // Joins the keys of the lit rows in chart order, so an empty string means that none is
        // lit.
        QString shown;
        for (const SummaryRow& row : chart.rows) {
            if (chart.isHighlighted(row.key)) {
                shown += QString::fromStdString(row.key);
            }
        }
        QCOMPARE(shown, lit);
    }

    void aSegmentWithItsRowDiffersFromTheWholeSeries()
    {
        // Equality has to include the row: without one the segment means the series in every bar,
        // with one a single bar's piece. Were they equal, moving from one to the other would look
        // like no change.
        QVERIFY((HoveredSegment{"s", std::string("r")}) != (HoveredSegment{"s", std::nullopt}));
        QVERIFY((HoveredSegment{"s", std::nullopt}) == (HoveredSegment{"s", std::nullopt}));
    }

    void everyStyleHasItsKind()
    {
        QCOMPARE(chartKinds().size(), std::size_t(3));
        for (const ChartStyle style : allChartStyles) {
            // A failed QVERIFY leaves the slot, so the next line never dereferences a null kind.
            QVERIFY(chartKindFor(style));
            QCOMPARE(chartKindFor(style)->style(), style);
        }
        // Years offer bars only: the donut's kind is found, but does not draw them.
        QVERIFY(!chartKindFor(ChartStyle::pie)->supports(statistic("years")));
        // Finding a kind says nothing about whether it can draw a statistic; callers have to ask
        // supports() as well.
        QVERIFY(chartKindFor(ChartStyle::bar)->supports(statistic("years")));
        QVERIFY(chartKindFor(ChartStyle::overTime)->supports(statistic("lenses")));
        QVERIFY(!chartKindFor(ChartStyle::overTime)->supports(statistic("focalLengths")));
    }

    void theBarKindDrawsFocalLengthsOnTheirOwnAxis()
    {
        // One style leads to two painters: the statistic in the input decides, and only
        // focalLengths gets its own axis, not the similar focalRanges.
        const auto focal = chartKindFor(ChartStyle::bar)->painter(input(statistic("focalLengths"), rows({{"24", 1}})));
        QVERIFY(dynamic_cast<FocalLengthsPainter*>(focal.get()));
        const auto bars = chartKindFor(ChartStyle::bar)->painter(input(statistic("focalRanges"), rows({{"<18", 1}})));
        QVERIFY(dynamic_cast<BarChartPainter*>(bars.get()));
        QVERIFY(dynamic_cast<PieChartPainter*>(chartKindFor(ChartStyle::pie)->painter(abc()).get()));
    }

    void overTimeWithoutItsTableDrawsNothingAndTakesNoHover()
    {
        ChartInput chart = abc();
        chart.hover.key = "B";
        // Even without a table the kind returns a painter that can be laid out and asked, so
        // callers need no null check here.
        const auto painter = chartKindFor(ChartStyle::overTime)->painter(chart);
        painter->layout(QRectF(0, 0, 600, 400));
        // The hover comes back as it went in, with B still its key. An empty hover would clear
        // what another part of the screen has set.
        QCOMPARE(painter->hoverAt(QPointF(100, 100)), chart.hover);
        QCOMPARE(painter->hoverLeft(), chart.hover);
        chart.overTime = overTime({"A"}, {"2020", "2021"});
        QVERIFY(dynamic_cast<OverTimeChartPainter*>(chartKindFor(ChartStyle::overTime)->painter(chart).get()));
    }

    void theDonutHoversTheRowUnderThePointer()
    {
        PieChartPainter pie(abc());
        pie.layout(QRectF(0, 0, 400, 200));
        // The donut takes the largest centred square: 200 by 200, starting at (400 - 200) / 2 =
        // 100.
        QCOMPARE(pie.plot(), QRectF(100, 0, 200, 200));
        // This point is 80 straight above the centre at (200, 100), on the ring of radius 100,
        // where A lies.
        QCOMPARE(pie.hoverAt(QPointF(200, 20)).key, std::optional<std::string>("A"));
        // The centre is the hole, which belongs to no row.
        QCOMPARE(pie.hoverAt(QPointF(200, 100)).key, std::optional<std::string>());
        QCOMPARE(pie.accessibleName(), QStringLiteral("Donut chart of photos by brand"));
    }

    void barsHoverTheirBandAndThePieceUnderThePointer()
    {
        const auto bars = rows({{"France", 10}, {"Japan", 6}});
        ChartInput chart = input(statistic("countries"), bars);
        chart.split = split("countries", "brand", bars,
            {{"France", "Canon", 6, false}, {"France", "Nikon", 4, false}, {"Japan", "Canon", 6, false}});
        // A leftover segment shows that hoverAt() works the segment out afresh and carries nothing
        // over from the input.
        chart.hover.segment = HoveredSegment{"stale", std::nullopt};
        BarChartPainter painter(chart);
        painter.layout(QRectF(0, 0, 600, 200));
        const auto& frame = painter.frame();
        // The points below put counts on x and bands on y, which holds only for lying bars.
        QVERIFY(!frame.upright);
        // The start of France's bar is Canon, the end Nikon; past the bar the band is still France's.
        const double y = frame.bandRect(0).center().y();
        // countPosition() needs the end of the axis the painter itself uses; another value would
        // shift the points off their pieces.
        const double upper = static_cast<double>(painter.axis().upper);
        // France's pieces run from 0 to 6 for Canon and 6 to 10 for Nikon, so counts 1 and 9 fall
        // well inside them, away from the gap.
        const ChartHover start = painter.hoverAt(QPointF(frame.countPosition(1, upper), y));
        QCOMPARE(start.key, std::optional<std::string>("France"));
        // The segment names no row, so hovering Canon in one bar means Canon in all of them.
        QCOMPARE(start.segment, std::optional<HoveredSegment>(HoveredSegment{"Canon", std::nullopt}));
        QCOMPARE(painter.hoverAt(QPointF(frame.countPosition(9, upper), y)).segment,
            std::optional<HoveredSegment>(HoveredSegment{"Nikon", std::nullopt}));
        // Japan's bar ends at 6, so count 9 lies past it but still in its band: there is a row but
        // no segment.
        const ChartHover past = painter.hoverAt(QPointF(frame.countPosition(9, upper), frame.bandRect(1).center().y()));
        QCOMPARE(past.key, std::optional<std::string>("Japan"));
        QVERIFY(!past.segment);
        // Right of the plot neither is hovered, though y is still level with France's band.
        const ChartHover outside = painter.hoverAt(QPointF(frame.plot.right() + 5, y));
        QVERIFY(!outside.key && !outside.segment);
    }

    void splitBarsAreReadOneByOneWithReadableIdentifiers()
    {
        // The length is spelled out because the key starts with a NUL, at which a plain C string
        // would end: 1 + 7 letters make 8.
        const auto bars = rows({{"France", 10}, {other, 4}, {std::string("\0unknown", 8), 2}});
        ChartInput chart = input(statistic("countries"), bars);
        // Only France has counts in the split, yet all three bars must still be read.
        chart.split = split("countries", "brand", bars, {{"France", "Canon", 10, false}});
        BarChartPainter painter(chart);
        painter.layout(QRectF(0, 0, 600, 300));
        QCOMPARE(painter.accessibleName(), QStringLiteral("Bar chart of photos by country, split by brand"));
        const auto parts = painter.accessibleParts();
        QCOMPARE(parts.size(), std::size_t(3));
        QCOMPARE(parts[0].identifier, QStringLiteral("bar.France"));
        QCOMPARE(parts[0].name, QStringLiteral("France, 10 photos. Canon, 10."));
        QCOMPARE(parts[1].identifier, QStringLiteral("bar.other"));
        QCOMPARE(parts[2].identifier, QStringLiteral("bar.unknown"));
        for (const ChartPart& part : parts) {
            // The NUL in the key must reach neither the identifier nor the spoken name.
            QVERIFY(!part.identifier.contains(QChar(u'\0')));
            QVERIFY(!part.name.contains(QChar(u'\0')));
        }
        chart.split.reset();
        // The parts come from the split; without one the bar painter offers none.
        QVERIFY(BarChartPainter(chart).accessibleParts().empty());
    }

    void theFocalChartLeavesRoomForItsLabelsInsideItsRect()
    {
        ChartInput chart = input(statistic("focalLengths"), rows({{"24", 40}, {"28", 38}, {"50", 10}, {"200", 3}}));
        // A picked lens changes the spoken name, which then ends in "for one lens".
        chart.lensPicked = true;
        chart.lensCropFactor = 1.5;
        FocalLengthsPainter painter(chart);
        const QRectF area(0, 0, 800, 400);
        painter.layout(area);
        QVERIFY(area.contains(painter.plot()));
        QCOMPARE(painter.plot().width(), 800.0 - FocalLengthsPainter::valueRoom);
        for (const FocalGeometry::Point& point : painter.points()) {
            const QRectF bar = painter.barRect(point);
            // Bars may stand out of the plot by up to 6 at either side, while the foot gets only a
            // hundredth for rounding.
            QVERIFY(bar.height() >= 0 && painter.plot().adjusted(-6, 0, 6, 0.01).contains(bar));
        }
        QCOMPARE(painter.accessibleName(), QStringLiteral("Bar chart of photos by focal length for one lens"));
        // x() gives the place of a focal length on the axis, so the pointer is exactly on 28
        // whatever the scale.
        const auto hovered = painter.hoverAt(QPointF(painter.x(28), painter.plot().center().y()));
        QCOMPARE(hovered.key, std::optional<std::string>("28"));
        // The same x, but 10 below the plot, where the labels are: no key.
        QVERIFY(!painter.hoverAt(QPointF(painter.x(28), painter.plot().bottom() + 10)).key);
    }

    void theOverTimeChartIsReadRowByRowAndCellByCell()
    {
        ChartInput chart = abc();
        chart.overTime = overTime({"A", "B", "C"}, {"2020", "2021"}, 2);
        OverTimeChartPainter painter(chart);
        painter.layout(QRectF(0, 0, 600, 300));
        QCOMPARE(painter.accessibleIdentifier(), QStringLiteral("statistics.overTime"));
        QCOMPARE(painter.accessibleName(), QStringLiteral("Over time chart of photos by brand, 3 rows, 2 years"));
        const auto parts = painter.accessibleParts();
        // The legend comes first and then the three rows, so parts[2] is row 1, which is B. Its
        // children are the years, of which number 1 is 2021.
        QCOMPARE(parts.size(), std::size_t(4));
        QCOMPARE(parts[0].identifier, QStringLiteral("statistics.overTimeLegend"));
        QCOMPARE(parts[2].identifier, QStringLiteral("overTime.row.1"));
        QCOMPARE(parts[2].children[1].identifier, QStringLiteral("overTime.cell.1.1"));
        QCOMPARE(parts[2].children[1].name, QStringLiteral("2021, 2 photos"));
        // The label column fits its names, once, when laid out.
        QCOMPARE(painter.rowLabels()[1].text.text(), QStringLiteral("B"));
    }
};

} // namespace corvel

// Laying out text needs fonts, and those need a GUI application, which QTEST_MAIN sets up.
QTEST_MAIN(corvel::ChartKindsTest)
#include "ChartKindsTest.moc"
