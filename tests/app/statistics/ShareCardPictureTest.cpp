/*
 * Builds a share card from a loaded statistics model, renders it to a PNG and checks both, once
 * per row of a data table. A row's statistic, chart style, split and lens are set on the model
 * first, and the card's content is then derived from the model's current state, so the fixture is
 * drained after the changes and before the content is asked for. A further test asks for the
 * content too early and expects none.
 */
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "StatisticsFixture.h"
#include "share/ShareImage.h"
#include "statistics/ShareCardContents.h"
#include "support/AppTest.h"

namespace corvel {

class ShareCardPictureTest : public test::AppTest {
    Q_OBJECT

private slots:
    // `layout` is the expected result and is only compared; the other columns are inputs that
    // steer the model and also decide which optional parts the card must have.
    void theSampleLibrarysCardInEveryChartKind_data()
    {
        QTest::addColumn<QString>("statistic");
        QTest::addColumn<ChartStyle>("style");
        QTest::addColumn<QString>("split");
        QTest::addColumn<ShareCard::Layout>("layout");
        QTest::addColumn<bool>("lens");
        QTest::newRow("brands-pie") << QStringLiteral("brands") << ChartStyle::pie << QString()
                                    << ShareCard::Layout::standard << false;
        QTest::newRow("cameras-bar") << QStringLiteral("cameras") << ChartStyle::bar << QString()
                                     << ShareCard::Layout::standard << false;
        QTest::newRow("brands-split-by-camera") << QStringLiteral("brands") << ChartStyle::bar
                                                << QStringLiteral("camera") << ShareCard::Layout::standard << false;
        QTest::newRow("focal-lengths") << QStringLiteral("focalLengths") << ChartStyle::bar << QString()
                                       << ShareCard::Layout::standard << false;
        QTest::newRow("focal-lengths-one-lens")
            << QStringLiteral("focalLengths") << ChartStyle::bar << QString() << ShareCard::Layout::standard << true;
        QTest::newRow("years") << QStringLiteral("years") << ChartStyle::bar << QString()
                               << ShareCard::Layout::tallPanel << false;
        QTest::newRow("lenses-over-time")
            << QStringLiteral("lenses") << ChartStyle::overTime << QString() << ShareCard::Layout::tallPanel << false;
    }

    void theSampleLibrarysCardInEveryChartKind()
    {
        QFETCH(QString, statistic);
        QFETCH(ChartStyle, style);
        QFETCH(QString, split);
        QFETCH(ShareCard::Layout, layout);
        QFETCH(bool, lens);
        StatisticsFixture fixture;
        StatisticsModel model(*fixture.store, SourceRecordId{fixture.addSample()}, QStringLiteral("Sample library"),
            true, 0, fixture.defaults, fixture.environment());
        fixture.loaded(model);
        // The qualifier is needed: the fetched `statistic` string hides the function of that name
        // inside this method.
        const Statistic& shownStatistic = corvel::statistic(statistic.toStdString());
        model.setSelected(shownStatistic);
        // Rows that ask for the default style skip this call, so they also cover a model on which
        // no style was ever chosen.
        if (style != shownStatistic.defaultChart()) {
            model.setChartStyle(style, shownStatistic);
        }
        if (!split.isEmpty()) {
            model.setSplit(Split::byId(split.toStdString()), shownStatistic);
        }
        fixture.drain();
        // The key comes from the model's own list, which has to be non-empty before front() may be
        // called. A second drain follows because the one above ran before the lens was chosen.
        if (lens) {
            QVERIFY(!model.lenses().empty());
            model.setLens(model.lenses().front().key);
            fixture.drain();
        }
        // Makes sure the model really draws the asked style; otherwise a row could pass while
        // picturing another chart than its tag says.
        QCOMPARE(model.drawnChartStyle(shownStatistic), style);

        const AccentColors accent;
        const std::optional<ShareCardContent> content
            = shareCardContent(model, ShownStatistic::of(model, accent), accent, QStringLiteral("corvel.example"));
        QVERIFY(content);
        QCOMPARE(content->card.layout, layout);
        QCOMPARE(content->overTime.has_value(), style == ChartStyle::overTime);
        QCOMPARE(content->split.has_value(), !split.isEmpty());
        QCOMPARE(content->card.lens.has_value(), lens);
        QVERIFY(content->card.rows.size() <= ShareCard::printedRows);

        QTemporaryDir folder;
        const ShareImage made
            = ShareImage::make(*content, folder.filePath(QStringLiteral("Share image")).toStdString());
        QImage opened;
        // Decodes the bytes held in `made.png`, not a file from the folder, so a broken encoding
        // fails here before the size is compared.
        QVERIFY(opened.loadFromData(made.png, "PNG"));
        QCOMPARE(opened.size(), QSize(2400, 1800));
        QVERIFY(test::saveScreen(
            opened, QStringLiteral("share"), QStringLiteral("card-") + QString::fromLatin1(QTest::currentDataTag())));
    }

    // The order is the test: the content is asked for before loaded() has run. Loading is still
    // completed afterwards, before the model and then the fixture go out of scope.
    void noCardBeforeTheStatisticIsCounted()
    {
        StatisticsFixture fixture;
        auto model = fixture.model(fixture.addSample());
        const AccentColors accent;
        QVERIFY(!shareCardContent(*model, ShownStatistic::of(*model, accent), accent, {}));
        fixture.loaded(*model);
    }
};

} // namespace corvel

QTEST_MAIN(corvel::ShareCardPictureTest)
#include "ShareCardPictureTest.moc"
