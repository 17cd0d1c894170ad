/*
 * Checks the arithmetic that lays out a table of rows against time columns, using plain numbers
 * and nothing drawn. The tests first settle how many columns fit a width and fold a summary to
 * that count, then build a grid and read cells, anchors and hover results from it. The data-driven
 * tests pair a _data slot, which lists the cases, with a slot of the same name that fetches one
 * case and compares. Summaries come from overTime() with keys made by years(), so the expected
 * counts follow from the number of years.
 */
#include <QTest>

#include "ChartFixtures.h"
#include "charts/OverTimeGeometry.h"

// Lets the type travel through the QVariant-based test table. The macro specialises a global
// template, so it stands outside the namespace.
Q_DECLARE_METATYPE(std::vector<std::size_t>)

namespace corvel {

using namespace test;

namespace {

// Gives count consecutive years as text, starting with first. A count of 0 gives an empty list,
// which the case without columns relies on.
std::vector<std::string> years(int first, int count)
{
    std::vector<std::string> keys;
    for (int year = first; year < first + count; ++year) {
        keys.push_back(std::to_string(year));
    }
    return keys;
}

} // namespace

class OverTimeGeometryTest : public QObject {
    Q_OBJECT

private slots:
    // The expected counts agree with the grid's 10-pixel gap after the name column. 600 - 92 - 10
    // leaves 498 pixels, which is 14.2 for each of 35 columns but only 13.8 for 36. Likewise 300 -
    // 62 - 10 leaves 228, or 14.25 for each of 16. Two is the floor even when nothing fits.
    void columnsFoldWhenTheyDoNotFit_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("labelColumn");
        QTest::addColumn<int>("columns");
        QTest::newRow("600 wide beside 92") << 600.0 << 92.0 << 35;
        QTest::newRow("300 wide beside 62") << 300.0 << 62.0 << 16;
        QTest::newRow("never fewer than two") << 20.0 << 10.0 << 2;
        QTest::newRow("no width at all") << 0.0 << 0.0 << 2;
    }

    void columnsFoldWhenTheyDoNotFit()
    {
        QFETCH(double, width);
        QFETCH(double, labelColumn);
        QFETCH(int, columns);
        QCOMPARE(OverTimeGeometry::columnsThatFit(width, labelColumn), columns);
    }

    void twentyYearsIn300FoldTheOldestIntoEarlier()
    {
        const OverTimeSummary summary = overTime({"A"}, years(2005, 20));
        // Of the 20 years 2005 to 2024 only 16 columns remain: the 15 latest years and one column
        // in front that gathers the 5 oldest. Each year counts 1 for the row, so that first cell
        // holds 5.
        const OverTimeSummary shown = summary.folded(OverTimeGeometry::columnsThatFit(300, 62));
        QCOMPARE(shown.columns.size(), std::size_t(16));
        QVERIFY(shown.columns.front().isEarlier());
        QCOMPARE(shown.rows.front().cells.front(), std::int64_t(5));
    }

    // The cells start at 92 + 10 = 102, so twelve columns share 498 pixels at 41.5 each. Four rows
    // of 50 take 200 of the 222 pixels, and the remaining 22 hold the column names. Width and
    // height per cell include the 2-pixel gap, so a drawn cell is 39.5 by 48 and the anchors sit
    // at its middle: 50 + 24 = 74 down, 102 + 19.75 across.
    void cellsAreLaidOutWithTwoPixelGaps()
    {
        const auto grid = OverTimeGeometry::grid(600, 222, 92, 4, 12);
        QCOMPARE(grid.cellWidth, 41.5);
        QCOMPARE(grid.rowHeight, 50.0);
        QCOMPARE(grid.cell(1, 2), QRectF(102 + 83, 50, 39.5, 48));
        QCOMPARE(grid.labelAnchor(1), QPointF(92, 74));
        QCOMPARE(grid.columnLabelAnchor(0), QPointF(102 + 19.75, 204));
        QCOMPARE(grid.frame(600), QRectF(0, 0, 600, 222));
        QCOMPARE(grid.dotDiameter(), 3.0);
    }

    void nothingIsOfNegativeSize_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("dot");
        QTest::newRow("roomy") << 600.0 << 400.0 << 3.0;
        // The width is 20 cells of 5 pixels plus the 10-pixel name column and its 10-pixel gap.
        // Cells this narrow shrink the dot from 3 to 1.
        QTest::newRow("narrow cells") << 5.0 * 20 + 20 << 400.0 << 1.0;
        // Both the name column with its gap and the strip of column names need more than the 10
        // pixels given, so a plain subtraction would go below zero. The sizes have to stop at 0.
        QTest::newRow("no room") << 10.0 << 10.0 << 0.0;
    }

    void nothingIsOfNegativeSize()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, dot);
        // Twenty columns beside a 10-pixel name column; five rows.
        const auto grid = OverTimeGeometry::grid(width, height, 10, 5, 20);
        QCOMPARE(grid.dotDiameter(), dot);
        // The last row and last column, where any shortage of space has added up the most.
        const QRectF cell = grid.cell(4, 19);
        QVERIFY(cell.width() >= 0 && cell.height() >= 0);
        QVERIFY(grid.cellWidth >= 0 && grid.rowHeight >= 0);
    }

    // Two limits set the step between names: the width a name needs and the number of names
    // wanted. The larger step wins, and naming starts at column 0.
    void everyNthColumnIsNamed_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("cellWidth");
        QTest::addColumn<int>("axisLabels");
        QTest::addColumn<std::vector<std::size_t>>("named");
        // Four characters need ⌈34.4 / 20⌉ = 2 columns.
        QTest::newRow("as wide as the names need") << 8 << 20.0 << 6 << std::vector<std::size_t>{0, 2, 4, 6};
        QTest::newRow("room for every name") << 5 << 40.0 << 14 << std::vector<std::size_t>{0, 1, 2, 3, 4};
        // Here the names would fit at every column, but 30 columns may carry at most 7 names. A
        // step of 4 would give 8 names, so the step is 5 and 6 names remain.
        QTest::newRow("no more than wanted") << 30 << 40.0 << 7 << std::vector<std::size_t>{0, 5, 10, 15, 20, 25};
        QTest::newRow("no columns") << 0 << 40.0 << 7 << std::vector<std::size_t>{};
        // Without any width no step is wide enough, yet the first column keeps its name.
        QTest::newRow("no width") << 3 << 0.0 << 7 << std::vector<std::size_t>{0};
    }

    void everyNthColumnIsNamed()
    {
        QFETCH(int, columns);
        QFETCH(double, cellWidth);
        QFETCH(int, axisLabels);
        QFETCH(std::vector<std::size_t>, named);
        const OverTimeSummary summary = overTime({"A"}, years(2000, columns));
        QCOMPARE(OverTimeGeometry::labelledColumns(summary.columns, cellWidth, axisLabels), named);
    }

    void thePointerHovers_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("cellLine");
        // Two rows of 50 beside a 50-pixel name column; three columns of 50 from x 60.
        QTest::newRow("a row's name") << QPointF(20, 70) << "B"
                                      << ""
                                      << "";
        QTest::newRow("under the names") << QPointF(20, 105) << ""
                                         << ""
                                         << "";
        QTest::newRow("a cell") << QPointF(170, 10) << "A"
                                << "2002"
                                << "2002 · 1 · 33%";
        // The first column reaches from 60 to 110 and the first row from 0 to 50, while the drawn
        // cell ends at 108 and 48. A pointer in the gap still hits the cell, so the hover does not
        // flicker between neighbours.
        QTest::newRow("the gap right of a cell belongs to it") << QPointF(109.5, 49.5) << "A"
                                                               << "2000"
                                                               << "2000 · 1 · 33%";
        QTest::newRow("a column's name") << QPointF(115, 110) << ""
                                         << "2001"
                                         << "";
        // x 209 lies beyond the drawn edge of the last cell at 208 but within its column, which
        // ends at 210. The share is 1 of the row's 3, hence 33%.
        QTest::newRow("past the last column") << QPointF(209, 60) << "B"
                                              << "2002"
                                              << "2002 · 1 · 33%";
        QTest::newRow("outside the grid") << QPointF(100, 130) << ""
                                          << ""
                                          << "";
    }

    void thePointerHovers()
    {
        QFETCH(QPointF, point);
        QFETCH(QString, key);
        QFETCH(QString, column);
        QFETCH(QString, cellLine);
        const OverTimeSummary summary = overTime({"A", "B"}, years(2000, 3));
        const auto grid = OverTimeGeometry::grid(210, 122, 50, 2, 3);
        // Starts with every field filled, so a value left over from the previous hover would show
        // up in the cases that expect nothing. Only the segment is to be carried over, since the
        // grid has no say in it.
        ChartHover current{std::string("stale"), HoveredSegment{"s", std::nullopt}, std::string("x"), std::string("y")};
        const ChartHover hover = OverTimeGeometry::hoverAt(grid, summary, point, 210, current);
        const auto text
            = [](const std::optional<std::string>& value) { return QString::fromStdString(value.value_or("")); };
        QCOMPARE(text(hover.key), key);
        QCOMPARE(text(hover.column), column);
        QCOMPARE(text(hover.cellLine), cellLine);
        QCOMPARE(hover.segment, current.segment);
    }

    // With no rows or no columns there is nothing to hit, and the current hover comes back whole,
    // key included. That differs from a point outside a filled grid, which clears the key, column
    // and cell line.
    void aTableWithoutRowsOrColumnsTakesNoHover()
    {
        const ChartHover current{std::string("kept"), std::nullopt, std::nullopt, std::nullopt};
        for (const OverTimeSummary& summary : {overTime({}, years(2000, 3)), overTime({"A"}, {})}) {
            const auto grid = OverTimeGeometry::grid(210, 122, 50, summary.rows.size(), summary.columns.size());
            QCOMPARE(OverTimeGeometry::hoverAt(grid, summary, QPointF(100, 10), 210, current), current);
        }
    }
};

} // namespace corvel

// Points and rectangles are QtCore types, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(corvel::OverTimeGeometryTest)
#include "OverTimeGeometryTest.moc"
