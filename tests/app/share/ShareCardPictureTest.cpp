/*
 * Takes a sample library all the way to a finished PNG and looks for the expected colours in its
 * pixels. A StatisticsModel is loaded and set to a statistic, style, split or lens;
 * shareCardContent turns it into a card's content, and ShareImage::make renders that. The test
 * then works out the geometry, list rows and panel from the same content to learn where to look,
 * and the helpers name the colours to look for. A last test checks that a model that is still
 * loading gives no content.
 */
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdlib>

#include "charts/ChartPalette.h"
#include "charts/ListRowPainter.h"
#include "share/ShareCardContents.h"
#include "share/ShareCardList.h"
#include "share/ShareCardPainter.h"
#include "share/ShareCardPanel.h"
#include "share/ShareImage.h"
#include "statsmodel/StatisticsFixture.h"
#include "support/AppTest.h"

namespace corvel {

namespace {

// Each channel may differ by up to 2 of 255, which leaves room for rounding while painting. Alpha
// is not compared.
bool near(QRgb pixel, const QColor& colour)
{
    return std::abs(qRed(pixel) - colour.red()) <= 2 && std::abs(qGreen(pixel) - colour.green()) <= 2
           && std::abs(qBlue(pixel) - colour.blue()) <= 2;
}

/// Whether a pixel of one of `colours` lies inside `rect`, given in card units.
bool showsAnyOf(const QImage& picture, const QRectF& rect, const std::vector<QColor>& colours)
{
    // Scaled from card units to pixels, rounded outwards so that pixels on the edge count, and cut
    // to the picture so that pixel() is not asked for a place outside it.
    const QRect pixels = QRectF(rect.topLeft() * ShareImage::scale, rect.size() * ShareImage::scale)
                             .toAlignedRect()
                             .intersected(picture.rect());
    // QRect's bottom and right are the last pixels inside it, hence the <=. An empty rectangle has
    // its bottom above its top, so the loop doesn't run and the answer is false.
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            if (std::any_of(colours.begin(), colours.end(), [&](const QColor& c) { return near(pixel, c); })) {
                return true;
            }
        }
    }
    return false;
}

/// What the colour cell of a list row shows: its swatch, its split pieces or its heat cells.
std::vector<QColor> cellColours(const ListRow& row)
{
    std::vector<QColor> colours;
    // A split comes before time cells, and the plain swatch is used when the row has neither.
    if (row.split) {
        for (const ColorCells::Piece& piece : row.split->strip) {
            colours.push_back(piece.color);
        }
    } else if (row.overTime) {
        for (const std::optional<QColor>& cell : row.overTime->cells) {
            // A period without photos has no colour to look for. A row with only such cells gives
            // an empty list, which showsAnyOf cannot find.
            if (cell) {
                colours.push_back(*cell);
            }
        }
    } else {
        colours.push_back(row.color);
    }
    return colours;
}

/// What the chart draws its largest row in: the heat steps over time, the split's fills on split
/// bars, else the row's own colour.
std::vector<QColor> chartColours(const ShareCardContent& content)
{
    if (content.overTime) {
        const auto ramp = ChartPalette::ramp(content.accent.rgb);
        // All steps of the ramp are accepted, since the test doesn't work out which step a cell
        // gets.
        return {ramp.begin(), ramp.end()};
    }
    // In another style the chart leaves the split out, so the row's own colour is expected even
    // when the content has a split.
    if (content.split && content.style == ChartStyle::bar) {
        std::vector<QColor> colours;
        for (const auto& [series, colour] : content.splitColors) {
            colours.push_back(colour);
        }
        return colours;
    }
    // Asked of the panel's own chart input, so the expected colour follows the same lookup as the
    // chart. There must be at least one chart row.
    return {ShareCardPanel::chartInput(content).color(content.card.chartRows.front().key)};
}

} // namespace

class ShareCardPictureTest : public test::AppTest {
    Q_OBJECT

private slots:
    // The row names also end up in the file names of the saved pictures, which is why they have
    // hyphens and no spaces.
    void theSampleLibrarysCardInEveryChartKind_data()
    {
        QTest::addColumn<QString>("statistic");
        QTest::addColumn<ChartStyle>("style");
        QTest::addColumn<QString>("split");
        // The layout is what the card is expected to choose; the test doesn't set it.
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
        // Only says that a lens is to be picked. Which one is read from the model once it is
        // loaded.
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
        // Declared before the model, so that it is destroyed after it: the model works on the
        // fixture's store and environment.
        StatisticsFixture fixture;
        StatisticsModel model(*fixture.store, SourceRecordId{fixture.addSample()}, QStringLiteral("Sample library"),
            true, 0, fixture.defaults, fixture.environment());
        fixture.loaded(model);
        const Statistic& shownStatistic = corvel::statistic(statistic.toStdString());
        model.setSelected(shownStatistic);
        // Left alone when the default is the wanted style, so those cases also check the default
        // choice.
        if (style != shownStatistic.defaultChart()) {
            model.setChartStyle(style, shownStatistic);
        }
        if (!split.isEmpty()) {
            model.setSplit(Split::byId(split.toStdString()), shownStatistic);
        }
        // Drained before lenses() is read, and again after a lens is picked, so that the card
        // isn't made from counts still under way.
        fixture.drain();
        if (lens) {
            QVERIFY(!model.lenses().empty());
            model.setLens(model.lenses().front().key);
            fixture.drain();
        }
        // Checked before the card is made, so that a style the model didn't take shows up here and
        // not as a missing colour further down.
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

        // The folder goes away with its contents when the test returns. The checks below read the
        // PNG bytes in memory, not the file.
        QTemporaryDir folder;
        const ShareImage made
            = ShareImage::make(*content, folder.filePath(QStringLiteral("Share image")).toStdString());
        QImage opened;
        QVERIFY(opened.loadFromData(made.png, "PNG"));
        QCOMPARE(opened.size(), QSize(2400, 1800));

        // The first list row's colour cell and the chart are drawn where the card places them.
        const ShareCardGeometry geometry = ShareCardPainter::geometry(*content);
        const std::vector<ListRow> rows = ShareCardList::rows(*content);
        QVERIFY(!rows.empty());
        // The cell is measured from the row's own corner. The first row starts at the list's top
        // left, so moving it by that point is enough to place it on the card.
        const QRectF cell = ListRowPainter().geometry(content->statistic, rows.front(), geometry.list.width()).cell;
        QVERIFY(showsAnyOf(opened, cell.translated(geometry.list.topLeft()), cellColours(rows.front())));
        const ShareCardPanel panel(*content, geometry.panel);
        QVERIFY(panel.chart());
        QVERIFY(geometry.panel.contains(*panel.chart()));
        // One matching pixel is enough: this shows that the chart is drawn in its place and
        // colours, not what shape it has.
        QVERIFY(showsAnyOf(opened, *panel.chart(), chartColours(*content)));
        QVERIFY(test::saveScreen(
            opened, QStringLiteral("share"), QStringLiteral("card-") + QString::fromLatin1(QTest::currentDataTag())));
    }

    void noCardBeforeTheStatisticIsCounted()
    {
        StatisticsFixture fixture;
        auto model = fixture.model(fixture.addSample());
        const AccentColors accent;
        // The load has been started but not waited for, so there are no counts to put on a card
        // yet.
        QVERIFY(!shareCardContent(*model, ShownStatistic::of(*model, accent), accent, {}));
        // Lets the load finish before the model and the fixture are destroyed.
        fixture.loaded(*model);
    }
};

} // namespace corvel

QTEST_MAIN(corvel::ShareCardPictureTest)
#include "ShareCardPictureTest.moc"
