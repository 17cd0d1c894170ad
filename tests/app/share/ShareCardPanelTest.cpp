/*
 * Checks how ShareCardPanel prepares a card's chart: the input it hands to the chart, the wording
 * of the caption, and where header, chart and caption lie. Input and caption come from static
 * calls on a content, while the places are read from a panel built on a fixed rectangle. No
 * picture is drawn.
 */
#include <QTest>

#include "charts/ChartFixtures.h"
#include "share/ShareCardPanel.h"
#include "support/AppTest.h"

namespace corvel {

namespace {

// A card of nine rows counting 45 in all, with the same generic row keys whatever the statistic.
ShareCardContent card(const std::string& statisticId, ChartStyle style, std::optional<std::string> lens = {})
{
    ShareCard::Input input;
    input.statistic = test::statistic(statisticId);
    input.rows = test::manyRows(9);
    input.chartRows = input.rows;
    input.total = 45;
    input.style = style;
    input.lens = std::move(lens);
    ShareCardContent content(ShareCard(input), input.statistic);
    // The content has a style of its own beside the one in the card's input, so both are set.
    content.style = style;
    return content;
}

} // namespace

class ShareCardPanelTest : public test::AppTest {
    Q_OBJECT

private slots:
    // Qt Test finds this table by the _data suffix and runs the test of the same name once per
    // row. The column names and types must match the QFETCH lines there.
    void theChartIsDrawnAsTheCardWantsIt_data()
    {
        QTest::addColumn<QString>("statistic");
        QTest::addColumn<ChartStyle>("style");
        QTest::addColumn<bool>("lens");
        QTest::addColumn<bool>("splitOnChart");
        QTest::addColumn<double>("headroom");
        QTest::newRow("bars take the split") << QStringLiteral("countries") << ChartStyle::bar << false << true << 1.0;
        // The content has a split in this case too, so false means that chartInput left it out for
        // the donut.
        QTest::newRow("a donut does not") << QStringLiteral("countries") << ChartStyle::pie << false << false << 1.0;
        QTest::newRow("one lens has headroom")
            << QStringLiteral("focalLengths") << ChartStyle::bar << true << true << 1.25;
    }

    void theChartIsDrawnAsTheCardWantsIt()
    {
        QFETCH(QString, statistic);
        QFETCH(ChartStyle, style);
        QFETCH(bool, lens);
        QFETCH(bool, splitOnChart);
        QFETCH(double, headroom);
        ShareCardContent content
            = card(statistic.toStdString(), style, lens ? std::optional<std::string>("EF 50mm f/1.8") : std::nullopt);
        // Set for all three cases, so the chart style decides whether the split reaches the chart.
        content.split = test::split("countries", "brand", content.card.chartRows, {{"Row 0", "Canon", 9}});

        const ChartInput input = ShareCardPanel::chartInput(content);
        // The chart gets the folded rows as well, nine in all, though the list prints only six.
        QCOMPARE(input.rows.size(), std::size_t(9));
        QCOMPARE(input.total, std::int64_t(45));
        QCOMPARE(input.axisLabels, 7);
        QCOMPARE(input.split.has_value(), splitOnChart);
        QCOMPARE(input.lensPicked, lens);
        QCOMPARE(input.headroom, headroom);
        // The folded rows are not the list's own, nor is the "Smaller items" row.
        QCOMPARE(input.listKeys.size(), std::size_t(6));
        // The edge between the two: Row 5 is the sixth and last printed row, Row 6 the first
        // folded one.
        QVERIFY(input.listKeys.count("Row 5") == 1 && input.listKeys.count("Row 6") == 0);
        QVERIFY(!input.hover.key);
    }

    void theCaptionNamesTheColumnsOverTime()
    {
        ShareCardContent content = card("lenses", ChartStyle::overTime);
        content.overTime = test::overTime({"Row 0"}, {"2020", "2021"});
        QCOMPARE(ShareCardPanel::caption(content), QStringLiteral("One column per year"));
        content.overTime->byMonth = true;
        QCOMPARE(ShareCardPanel::caption(content), QStringLiteral("One column per month"));
    }

    void aChartKindThatCannotDrawTheStatisticLeavesHeaderAndCaption()
    {
        ShareCardContent content = card("years", ChartStyle::overTime);
        // Guards the premise: if this statistic came to offer a chart over time, the checks below
        // would no longer test a refusal.
        QVERIFY(!test::statistic("years").offersOverTime());
        const ShareCardPanel panel(content, QRectF(480, 100, 432, 500));
        QVERIFY(!panel.chart());
        QVERIFY(panel.header().isEmpty());
        // The panel ends at 100 + 500 = 600, and the caption keeps its place at the bottom, one
        // padding up, even with no chart above it.
        QCOMPARE(panel.captionRect().bottom(), 600.0 - ShareCardPanel::padding);
    }

    void theChartRunsBetweenHeaderAndCaption()
    {
        ShareCardContent content = card("focalLengths", ChartStyle::bar);
        // Real focal lengths replace the generic row keys before the panel is laid out.
        content.card.chartRows = test::rows({{"24", 40}, {"28", 38}, {"50", 10}});
        const ShareCardPanel panel(content, QRectF(480, 100, 432, 500));
        QVERIFY(panel.chart());
        QVERIFY(panel.header().height() > 0);
        // The focal-length chart keeps room above it for its labels.
        QCOMPARE(panel.chart()->top(), panel.header().bottom() + ShareCardPanel::spacing + ShareCardPanel::focalTop);
        QCOMPARE(panel.chart()->bottom(), panel.captionRect().top() - ShareCardPanel::spacing);
        // One padding is taken off on the left and one on the right.
        QCOMPARE(panel.chart()->width(), 432.0 - 2 * ShareCardPanel::padding);
    }
};

} // namespace corvel

QTEST_MAIN(corvel::ShareCardPanelTest)
#include "ShareCardPanelTest.moc"
