/*
 * Pins down how chart texts are formatted, placed and cut, and which parts of an over-time grid
 * are lit. Functions ending in _data fill tables that Qt Test feeds row by row to the test of the
 * same name; the other tests call the chart code directly. Grids are put together through
 * OverTimeSummary::assemble, so emphasis and spoken rows are checked on the structure it produces.
 * Widths are mostly measured with labelWidth itself, which keeps those checks independent of the
 * font.
 */
#include "charts/ChartLabels.h"
#include "support/AppTest.h"

#include <QApplication>
#include <QTest>

namespace corvel {

namespace {

// Every row counts 2 and every cell 1, so a row's count equals the sum of its cells only when two
// column keys are passed, as emphasis() does.
OverTimeSummary summary(const std::vector<std::string>& rowKeys, const std::vector<std::string>& columnKeys)
{
    std::vector<OverTimeSummary::Column> columns;
    for (const std::string& key : columnKeys) {
        columns.push_back({key, key, key});
    }
    std::vector<OverTimeSummary::RowInput> rows;
    for (const std::string& key : rowKeys) {
        rows.push_back({SummaryRow{key, key, 2, 0}, std::vector<std::int64_t>(columnKeys.size(), 1), 0});
    }
    return OverTimeSummary::assemble(columns, rows, false);
}

} // namespace

class ChartLabelsTest : public test::AppTest {
    Q_OBJECT

private slots:
    // The column names must match the names fetched in focalText().
    void focalText_data()
    {
        QTest::addColumn<double>("millimetres");
        QTest::addColumn<QString>("expected");
        QTest::newRow("24.0") << 24.0 << "24";
        QTest::newRow("105.2") << 105.2 << "105";
        QTest::newRow("10.4") << 10.4 << "10";
        QTest::newRow("10.5 rounds away from zero") << 10.5 << "11";
        QTest::newRow("6.0") << 6.0 << "6";
        QTest::newRow("9.5") << 9.5 << "9.5";
        QTest::newRow("4.3") << 4.3 << "4.3";
        // The number of decimals is chosen before rounding: 9.96 lies below 10, so it keeps one
        // decimal and reads 10.0, while 10.4 reads 10.
        QTest::newRow("9.96") << 9.96 << "10.0";
    }

    void focalText()
    {
        QFETCH(double, millimetres);
        QFETCH(QString, expected);
        QCOMPARE(ChartLabels::focalText(millimetres), expected);
    }

    void aLabelIsKeptInsideItsChart_data()
    {
        QTest::addColumn<QRectF>("label");
        QTest::addColumn<QPointF>("at");
        // In a chart at (100, 50), 400 × 300.
        QTest::newRow("inside already") << QRectF(200, 100, 20, 15) << QPointF(200, 100);
        QTest::newRow("touching both corners") << QRectF(100, 50, 400, 300) << QPointF(100, 50);
        QTest::newRow("centred on the left edge") << QRectF(90, 300, 20, 15) << QPointF(100, 300);
        // The right edge lies at 100 + 400 = 500, so a label 20 wide can start at 480 at most.
        QTest::newRow("past the right edge") << QRectF(495, 300, 20, 15) << QPointF(480, 300);
        QTest::newRow("above the top") << QRectF(200, 43, 20, 15) << QPointF(200, 50);
        QTest::newRow("below the bottom") << QRectF(200, 340, 20, 15) << QPointF(200, 335);
        QTest::newRow("out at a corner") << QRectF(60, 360, 20, 15) << QPointF(100, 335);
        // A label of 450 cannot fit into 400: its left edge wins and the excess runs out on the
        // right. The top edge wins likewise in the next row.
        QTest::newRow("wider than the chart") << QRectF(300, 100, 450, 15) << QPointF(100, 100);
        QTest::newRow("taller than the chart") << QRectF(200, 10, 20, 320) << QPointF(200, 50);
        QTest::newRow("not a number") << QRectF(qQNaN(), qQNaN(), 20, 15) << QPointF(100, 50);
    }

    void aLabelIsKeptInsideItsChart()
    {
        QFETCH(QRectF, label);
        QFETCH(QPointF, at);
        QCOMPARE(ChartLabels::keptInside(label, QRectF(100, 50, 400, 300)), at);
    }

    void countLabelKeepsClearOfNearestLine()
    {
        // 1,234 has five characters: the label is 41 wide. The axis spans 10 to 1000 over 264 - 64 px.
        const FocalAxis axis({10, 1000}, false, false);
        // Inverts the logarithmic axis: px 0 gives 10, px 100 gives 100 and px 200 gives 1000.
        const auto at = [&](double px) { return std::exp(std::log(10) + px / 200 * (std::log(1000) - std::log(10))); };
        const std::string en = "en_US";
        // The label keeps 41 px from the nearest line. From 90 with a line at 100 it moves left to
        // 59, hence -31; at 150 it is clear already; exactly on the line it goes right. With lines
        // at 10 and 95 the nearer one sends it from 100 to 136.
        QCOMPARE(ChartLabels::countLabelOffset(1234, {at(100)}, at(90), 264, axis, en), -31.0 + 0.0);
        QCOMPARE(ChartLabels::countLabelOffset(1234, {at(100)}, at(150), 264, axis, en), 0.0);
        QCOMPARE(ChartLabels::countLabelOffset(1234, {at(100)}, at(100), 264, axis, en), 41.0);
        QCOMPARE(ChartLabels::countLabelOffset(1234, {at(10), at(95)}, at(100), 264, axis, en), 36.0);
        QCOMPARE(ChartLabels::countLabelOffset(1234, {}, at(100), 264, axis, en), 0.0);
    }

    void fittedLabel()
    {
        const QString thirty = QStringLiteral("Abcdefghij Klmnopqrst Uvwxyzabcd");
        // The text of 32 characters is cut after 21 even with 1000 px to spare, so width is not
        // the only limit. With 1 px the result is empty rather than a lone ellipsis.
        QCOMPARE(ChartLabels::fittedLabel(thirty, 1000), thirty.left(21) + QStringLiteral("\u2026"));
        QCOMPARE(ChartLabels::fittedLabel(thirty, 1), QString());
        QCOMPARE(ChartLabels::fittedLabel(QStringLiteral("Canon"), 1000), QStringLiteral("Canon"));
        // A cut never splits a character nor leaves a space before the ellipsis.
        const QString accented = QStringLiteral("Ae\u0301 Bcdefghijklmnop");
        // The accent is a code unit of its own after the e. The width is exactly that of the
        // expected text, so an exact fit has to be accepted.
        const double width = ChartLabels::labelWidth(QStringLiteral("Ae\u0301\u2026"));
        QCOMPARE(ChartLabels::fittedLabel(accented, width), QStringLiteral("Ae\u0301\u2026"));
        QCOMPARE(ChartLabels::fittedLabel(
                     QStringLiteral("Ab Cdefghijklmnopqrstu"), ChartLabels::labelWidth(QStringLiteral("Ab\u2026"))),
            QStringLiteral("Ab\u2026"));
    }

    void labelColumnWidth()
    {
        QCOMPARE(ChartLabels::labelColumnWidth({}, 1000), 2.0);
        QCOMPARE(ChartLabels::labelColumnWidth({}, 0), 0.0);
        const QStringList names{QString(60, u'W')};
        // A long name cannot take the whole chart: the column stops at 200 of 500. Otherwise it is
        // the widest name plus 2.
        QCOMPARE(ChartLabels::labelColumnWidth(names, 500), 200.0);
        const double canon = ChartLabels::labelWidth(QStringLiteral("Canon"));
        QCOMPARE(ChartLabels::labelColumnWidth({QStringLiteral("Canon"), QStringLiteral("Ca")}, 1000), canon + 2);
    }

    void emphasis()
    {
        const OverTimeSummary grid = summary({"Canon", "Nikon"}, {"2019", "2020"});
        // 1990 is no column of the grid, so nothing is emphasised and everything counts as lit.
        const OverTimeEmphasis none(grid, std::nullopt, std::string("1990"));
        QVERIFY(!none.active() && none.isLit(1, std::nullopt) && none.isLit(0, 1));
        const OverTimeEmphasis column(grid, std::nullopt, std::string("2020"));
        QVERIFY(column.isLit(0, 1) && column.isLit(1, 1));
        // No column index means the row as a whole, which a column emphasis leaves unlit.
        QVERIFY(!column.isLit(0, 0) && !column.isLit(0, std::nullopt) && !column.isLit(1, std::nullopt));
        const OverTimeEmphasis row(grid, std::string("Nikon"), std::nullopt);
        QVERIFY(row.isLit(1, std::nullopt) && row.isLit(1, 0));
        QVERIFY(!row.isLit(0, std::nullopt) && !row.isLit(0, 0));
    }

    void spokenRow()
    {
        // The photo of X100V is in no cell, so its row has no span to speak. The rows must also
        // keep this order, although Canon has the larger count.
        std::vector<OverTimeSummary::RowInput> rows{
            {SummaryRow{"X100V", "X100V", 1, 0}, {0}, 1}, {SummaryRow{"Canon", "Canon", 1234, 0}, {1234}, 0}};
        const OverTimeSummary grid = OverTimeSummary::assemble({{"2019", "2019", "2019"}}, rows, false);
        QCOMPARE(ChartLabels::spokenRow(grid.rows[0], grid, "en_US"), QStringLiteral("X100V, 1 photo"));
        QCOMPARE(ChartLabels::spokenRow(grid.rows[1], grid, "en_US"),
            QStringLiteral("Canon, 1,234 photos, ") + QString::fromStdString(grid.spanLine(grid.rows[1])->spoken));
    }
};

} // namespace corvel

QTEST_MAIN(corvel::ChartLabelsTest)
#include "ChartLabelsTest.moc"
