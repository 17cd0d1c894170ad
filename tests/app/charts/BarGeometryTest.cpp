/*
 * Checks the arithmetic behind bar charts in both directions: from counts to axes, labels and
 * rectangles, and from a pointer position back to a row and a piece of its bar. Some tests call
 * BarGeometry's static functions with plain numbers; others fill a Frame by hand, or get one from
 * BarGeometry::frame(), and ask it for bars and bands. A slot ending in _data lists the cases that
 * Qt Test feeds, one by one, to the slot of the same name. Each test builds its own values, so no
 * state passes between them and their order does not matter.
 */
#include <QTest>

#include "ChartFixtures.h"
#include "charts/BarGeometry.h"
#include "stats/AxisTails.h"

// Qt Test stores column values by meta type, so addColumn and QFETCH need these vector types
// declared. The macro specialises a Qt template and therefore has to stay outside the namespace.
Q_DECLARE_METATYPE(std::vector<std::int64_t>)
Q_DECLARE_METATYPE(std::vector<double>)

namespace corvel {

using namespace test;

namespace {

// Gives the conditional in aHoveredSegmentLightsItsSeries a common type: a std::string converts to
// this optional, whereas std::nullopt and a std::string have no type in common.
const std::optional<std::string> none;

// Flattens the pieces to start, end, start, end, so that one comparison covers their number, order
// and edges. No pieces give an empty vector.
std::vector<double> ends(const std::vector<BarGeometry::Piece>& pieces)
{
    std::vector<double> values;
    for (const BarGeometry::Piece& piece : pieces) {
        values.push_back(piece.start);
        values.push_back(piece.end);
    }
    return values;
}

} // namespace

// Q_OBJECT in a .cpp file needs the .moc include at the end of the file; without it the slots have
// no meta-object code.
class BarGeometryTest : public QObject {
    Q_OBJECT

private slots:
    void theCountAxisRoundsTheLargestCount()
    {
        // No rows, or only a negative count, still give the axis ValueAxis(1, 1), never an empty
        // or downward one.
        QCOMPARE(BarGeometry::valueAxis({}), ValueAxis(1, 1));
        QCOMPARE(BarGeometry::valueAxis(rows({{"a", -3}})), ValueAxis(1, 1));
        // The largest count alone decides: 12 changes nothing beside 37. The expected end comes
        // from ValueAxis itself, so its rounding is not fixed here.
        QCOMPARE(BarGeometry::valueAxis(rows({{"a", 37}, {"b", 12}})).upper, ValueAxis(37).upper);
    }

    void uprightBarsNameEveryNthRow()
    {
        // At most 14 names for 30 rows takes a step of 3: a step of 2 would name 15. Rows 0, 3, …
        // 27 make the 10 names.
        const std::vector<std::size_t> thirty = BarGeometry::labelledRows(30, 14);
        QCOMPARE(thirty.size(), std::size_t(10));
        QCOMPARE(thirty[1], std::size_t(3));
        QCOMPARE(thirty.back(), std::size_t(27));
        QCOMPARE(BarGeometry::labelledRows(14, 14).size(), std::size_t(14));
        QVERIFY(BarGeometry::labelledRows(0, 14).empty());
        // Room for no name at all still names the first row, and a limit of 0 must not end up as a
        // divisor.
        QCOMPARE(BarGeometry::labelledRows(5, 0), (std::vector<std::size_t>{0}));
    }

    void theNameColumnOfThinBarsCountsCharacters_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<double>("width");
        // The estimate is 6.6 for each character plus 8, here 145.2 + 8 = 153.2. It stops growing
        // at 22 characters, so the next case expects the same width.
        QTest::newRow("22 characters") << QString(22, u'x') << 22 * 6.6 + 8;
        QTest::newRow("23 count as 22") << QString(23, u'x') << 22 * 6.6 + 8;
        // Four UTF-16 units but two characters as a reader sees them. Counting units would give 4
        // * 6.6 + 8.
        QTest::newRow("combining marks are part of their letter") << QStringLiteral("Ae\u0301\u0301") << 2 * 6.6 + 8;
        // Two emoji held together by a zero-width joiner: five UTF-16 units, drawn as one
        // character.
        QTest::newRow("one emoji is one character") << QStringLiteral("\U0001F469\u200D\U0001F4BB") << 6.6 + 8;
    }

    void theNameColumnOfThinBarsCountsCharacters()
    {
        QFETCH(QString, label);
        QFETCH(double, width);
        QCOMPARE(BarGeometry::labelWidth({SummaryRow{"k", label.toStdString(), 1, 1}}), width);
        QCOMPARE(BarGeometry::labelWidth({}), 8.0);
    }

    void focalRangesAreNamedShortUnderUprightBars_data()
    {
        QTest::addColumn<QString>("statisticId");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("shown");
        QTest::newRow("under") << "focalRanges"
                               << "Under 18 mm"
                               << "<18";
        QTest::newRow("and over") << "focalRanges"
                                  << "400 mm and over"
                                  << "400+";
        QTest::newRow("a range") << "focalRanges"
                                 << "24-34 mm"
                                 << "24-34";
        // The same label as in the first case, so it is the statistic that decides on shortening
        // and not the wording.
        QTest::newRow("another statistic is unchanged") << "years"
                                                        << "Under 18 mm"
                                                        << "Under 18 mm";
    }

    void focalRangesAreNamedShortUnderUprightBars()
    {
        QFETCH(QString, statisticId);
        QFETCH(QString, label);
        QFETCH(QString, shown);
        const SummaryRow row{"k", label.toStdString(), 1, 1};
        QCOMPARE(BarGeometry::categoryLabel(row, statistic(statisticId.toStdString())), shown);
    }

    // A band owns the gaps on either side of its bar: the pointer between two bars hovers the row
    // whose band it is in, never nothing.
    void theRowUnderThePointerIncludesTheGapsOfItsBand_data()
    {
        QTest::addColumn<bool>("upright");
        QTest::addColumn<double>("along");
        QTest::addColumn<int>("row");
        // Three bands of 100 from 0: bars from 14 to 86, 114 to 186, 214 to 286.
        for (const bool upright : {true, false}) {
            const char* way = upright ? "upright" : "lying";
            QTest::addRow("%s, start of the first band", way) << upright << 0.0 << 0;
            QTest::addRow("%s, the gap before the first bar", way) << upright << 13.0 << 0;
            QTest::addRow("%s, inside the first bar", way) << upright << 50.0 << 0;
            QTest::addRow("%s, the gap after the first bar", way) << upright << 99.9 << 0;
            // An edge shared by two bands belongs to the later one, so 100.0 is already row 1.
            QTest::addRow("%s, the gap before the second bar", way) << upright << 100.0 << 1;
            // The far edge of the plot is the exception: 300 / 100 would be row 3, which does not
            // exist, so it counts as row 2.
            QTest::addRow("%s, the last edge", way) << upright << 300.0 << 2;
            // -1 stands for no row, since the column holds a plain int.
            QTest::addRow("%s, past the plot", way) << upright << 300.5 << -1;
            QTest::addRow("%s, before the plot", way) << upright << -0.5 << -1;
        }
    }

    void theRowUnderThePointerIncludesTheGapsOfItsBand()
    {
        QFETCH(bool, upright);
        QFETCH(double, along);
        QFETCH(int, row);
        BarGeometry::Frame frame;
        frame.plot = QRectF(0, 0, 300, 300);
        frame.upright = upright;
        frame.rows = 3;
        // Bands follow x when upright and y when lying. The other coordinate stays in the middle
        // of the plot, so only `along` decides.
        const QPointF point = upright ? QPointF(along, 150) : QPointF(150, along);
        const auto found = frame.rowAt(point);
        QCOMPARE(found ? static_cast<int>(*found) : -1, row);
        if (row >= 0) {
            // A bar from 0 to 1 on an axis ending at 1 fills the plot's whole length, the hardest
            // case for staying inside its band. Its thickness is 72 of the band's 100, as in 14 to
            // 86.
            const QRectF bar = frame.barRect(static_cast<std::size_t>(row), 0, 1, 1);
            QCOMPARE(upright ? bar.width() : bar.height(), 72.0);
            QVERIFY(frame.bandRect(static_cast<std::size_t>(row)).contains(bar));
        }
    }

    void barsAreNeverNegativeNorLongerThanTheAxis()
    {
        BarGeometry::Frame frame;
        frame.plot = QRectF(10, 10, 200, 100);
        frame.rows = 2;
        for (const bool upright : {true, false}) {
            frame.upright = upright;
            // Against an axis ending at 100: an ordinary bar, one wholly below zero, one whose end
            // lies before its start, and one far too long.
            for (const auto& [start, end] :
                std::vector<std::pair<double, double>>{{0, 50}, {-20, -10}, {30, 10}, {0, 1e300}}) {
                const QRectF bar = frame.barRect(1, start, end, 100);
                QVERIFY(bar.width() >= 0 && bar.height() >= 0);
                // The hundredth of a pixel allows for rounding in the coordinates.
                const QRectF inside = frame.plot.adjusted(-0.01, -0.01, 0.01, 0.01);
                QVERIFY(inside.contains(bar.topLeft()) && inside.contains(bar.bottomRight()));
            }
        }
        // With no plot and no rows, both the band and the scale would divide by zero; the answers
        // have to be no row and a count of 0.
        frame.plot = QRectF();
        frame.rows = 0;
        QVERIFY(!frame.rowAt(QPointF(0, 0)));
        QCOMPARE(frame.countAt(QPointF(0, 0), 10), 0.0);
    }

    void lyingRowsBecomeThinBelow34Pixels_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("thin");
        // Three rows over the height less the count labels' 24.
        QTest::newRow("34 a row") << 3 * 34.0 + 24 << false;
        // The height is 125.7, which less 24 leaves 101.7, or 33.9 for each of three rows. Exactly
        // 34 is not thin yet.
        QTest::newRow("33.9 a row") << 3 * 33.9 + 24 << true;
    }

    void lyingRowsBecomeThinBelow34Pixels()
    {
        QFETCH(double, height);
        QFETCH(bool, thin);
        const auto three = rows({{"Alpha", 3}, {"Beta", 2}, {"Gamma", 1}});
        // The last argument holds the width of the count labels, then that of the names: lying
        // bars that are not thin start at 50 + 8 = 58.
        const BarGeometry::Frame frame
            = BarGeometry::frame(QRectF(0, 0, 600, height), Statistic::BarDirection::horizontal, three, {20, 50});
        QCOMPARE(frame.thin, thin);
        // Thin rows name themselves in a column as wide as the estimate, plus the gap.
        QCOMPARE(frame.plot.left(), thin ? BarGeometry::labelWidth(three) + 8 : 58.0);
        QCOMPARE(frame.plot.height(), height - 24);
        QCOMPARE(frame.band(), (height - 24) / 3);
    }

    void uprightBarsLeaveRoomForTheirNamesAndCounts()
    {
        const auto two = rows({{"a", 1}, {"b", 2}});
        const auto frame = BarGeometry::frame(QRectF(0, 0, 400, 300), Statistic::BarDirection::vertical, two, {30, 0});
        // Counts 30 wide would need 38 with the gap of 8, yet the plot gives up 48, so narrow
        // counts still get that much. Above it 8 are kept free, and 300 - 8 - 262 = 30 below it
        // for the names.
        QCOMPARE(frame.plot, QRectF(0, 8, 352, 262));
        const auto wide = BarGeometry::frame(QRectF(0, 0, 400, 300), Statistic::BarDirection::vertical, two, {60, 0});
        QCOMPARE(wide.plot.width(), 400.0 - 68);
        // The area is smaller than the margins: 20 - 48 and 10 - 38 are both negative, and the
        // plot must not be.
        const auto tiny = BarGeometry::frame(QRectF(0, 0, 20, 10), Statistic::BarDirection::vertical, two, {30, 0});
        QVERIFY(tiny.plot.width() >= 0 && tiny.plot.height() >= 0);
    }

    void piecesArePartedByTheGap_data()
    {
        QTest::addColumn<std::vector<std::int64_t>>("values");
        QTest::addColumn<double>("gap");
        QTest::addColumn<std::vector<double>>("expected");
        // Each side of a joint gives up half the gap, but no more than a quarter of its piece. The
        // first ends at 100 - 5 = 95; the second, only 2 long, starts at 100 + 0.5.
        QTest::newRow("100 and 2, gap 10")
            << std::vector<std::int64_t>{100, 2} << 10.0 << std::vector<double>{0, 95, 100.5, 102};
        QTest::newRow("one piece keeps its length")
            << std::vector<std::int64_t>{40} << 10.0 << std::vector<double>{0, 40};
        // The middle piece, 10 to 14, loses 1 on each side, while its neighbours lose 2.5 instead
        // of 5. The outer ends, 0 and 24, stay put.
        QTest::newRow("a middle piece gives up a quarter on each side")
            << std::vector<std::int64_t>{10, 4, 10} << 10.0 << std::vector<double>{0, 7.5, 11, 13, 16.5, 24};
        QTest::newRow("gap 0 leaves them touching")
            << std::vector<std::int64_t>{3, 5} << 0.0 << std::vector<double>{0, 3, 3, 8};
        QTest::newRow("nothing counted, nothing drawn")
            << std::vector<std::int64_t>{0, 0} << 2.0 << std::vector<double>{};
    }

    void piecesArePartedByTheGap()
    {
        QFETCH(std::vector<std::int64_t>, values);
        QFETCH(double, gap);
        QFETCH(std::vector<double>, expected);
        const std::vector<std::string> brands{"Canon", "Nikon", "Sony"};
        std::vector<SplitCount> counts;
        for (std::size_t index = 0; index < values.size(); ++index) {
            // Decreasing totals elsewhere keep the series in this order.
            counts.push_back({"France", brands[index], values[index], false});
            counts.push_back({"Japan", brands[index], 1000 - 100 * static_cast<std::int64_t>(index), false});
        }
        // The qualified name is needed because the variable hides the function in its own
        // initialiser. France's row says 10 whatever `values` add up to: the pieces take their
        // lengths from the split.
        ChartInput input = test::input(statistic("countries"), rows({{"France", 10}, {"Japan", 10}}));
        input.split = split("countries", "brand", input.rows, counts);
        QCOMPARE(ends(BarGeometry::pieces(input.rows[0], gap, input)), expected);
    }

    void thePieceUnderACount()
    {
        const std::vector<BarGeometry::Piece> pieces{{"a", 0, 3, {}, {}}, {"b", 3, 8, {}, {}}};
        QCOMPARE(BarGeometry::pieceAt(pieces, 0), std::optional<std::size_t>(0));
        // Both ends belong to a piece, and at a shared edge the earlier piece wins.
        QCOMPARE(BarGeometry::pieceAt(pieces, 3), std::optional<std::size_t>(0));
        QCOMPARE(BarGeometry::pieceAt(pieces, 3.01), std::optional<std::size_t>(1));
        QCOMPARE(BarGeometry::pieceAt(pieces, 8.5), std::optional<std::size_t>());
        QCOMPARE(BarGeometry::pieceAt(pieces, -0.1), std::optional<std::size_t>());
        // Comparisons of order with NaN are false, so a check written as "not outside" would
        // wrongly find a piece.
        QCOMPARE(BarGeometry::pieceAt(pieces, std::nan("")), std::optional<std::size_t>());
    }

    void aHoveredSegmentLightsItsSeries_data()
    {
        // `series` and `row` describe the hovered segment, an empty row meaning the series in
        // every bar. `pieceRow` is the bar of the Canon piece being asked about.
        QTest::addColumn<QString>("series");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("pieceRow");
        QTest::addColumn<bool>("lit");
        QTest::newRow("its series in any bar") << "Canon"
                                               << ""
                                               << "Japan" << true;
        QTest::newRow("another series") << "Nikon"
                                        << ""
                                        << "Japan" << false;
        QTest::newRow("its own bar's series") << "Canon"
                                              << "Japan"
                                              << "Japan" << true;
        QTest::newRow("the same series in another bar") << "Canon"
                                                        << "France"
                                                        << "Japan" << false;
    }

    void aHoveredSegmentLightsItsSeries()
    {
        QFETCH(QString, series);
        QFETCH(QString, row);
        QFETCH(QString, pieceRow);
        QFETCH(bool, lit);
        ChartInput input;
        // The hovered key stays France throughout: a segment overrules it, so Japan's piece can be
        // lit, and once the segment is reset the key alone decides.
        input.hover.key = "France";
        input.hover.segment = HoveredSegment{series.toStdString(), row.isEmpty() ? none : row.toStdString()};
        QCOMPARE(BarGeometry::isPieceHighlighted("Canon", pieceRow.toStdString(), input), lit);
        input.hover.segment.reset();
        QCOMPARE(BarGeometry::isPieceHighlighted("Canon", pieceRow.toStdString(), input), pieceRow == u"France");
    }

    void aBarIsSpokenWithItsSegmentsLargestFirst()
    {
        const SummaryRow alpha{"Alpha", "Alpha", 1234, 1};
        // Gamma is given first and is the larger series thanks to the other bar's 5,000, yet Beta
        // is spoken first: the order follows the counts within this bar.
        const SplitSummary summary = split("countries", "brand", {alpha},
            {{"Alpha", "Gamma", 434, false}, {"Alpha", "Beta", 800, false}, {"Other", "Gamma", 5000, false}});
        QCOMPARE(
            BarGeometry::spokenLabel(alpha, summary), QStringLiteral("Alpha, 1,234 photos. Beta, 800. Gamma, 434."));
        QCOMPARE(
            BarGeometry::spokenLabel(SummaryRow{"One", "One", 1, 1}, std::nullopt), QStringLiteral("One, 1 photo."));
    }
};

} // namespace corvel

// Text widths are passed in as numbers, so no fonts and no GUI application are needed.
QTEST_GUILESS_MAIN(corvel::BarGeometryTest)
#include "BarGeometryTest.moc"
