/*
 * Shows a StatisticsView at set window sizes, compares what its list and charts draw with the
 * model's summary, and saves pictures of the result. One test leads a single view through three
 * statistics; the other builds a new view for each empty chart. Both follow the same order: load
 * the model, show the view, wait until it is exposed, wait until the row on screen belongs to the
 * selected statistic, let the cross-fade end, and save. The waits drain the fixture as they poll,
 * because the main row appears only after the count has come in.
 */
#include <QTest>

#include "charts/ListRowPainter.h"
#include "common/LocaleNumbers.h"
#include "platform/DatabaseConnection.h"
#include "shell/MainWindow.h"
#include "statistics/ChartEmptyState.h"
#include "statistics/LensList.h"
#include "statistics/LensPicker.h"
#include "statistics/ListHeadline.h"
#include "statistics/ListNotes.h"
#include "statistics/ListRows.h"
#include "statistics/MainRow.h"
#include "statistics/StatisticList.h"
#include "statistics/StatisticsView.h"
#include "statsmodel/StatisticsFixture.h"
#include "support/AppTest.h"
#include "support/Patience.h"
#include "support/TextRoom.h"
#include "widgets/TextLine.h"
#include "widgets/WrappedText.h"

namespace corvel {

/// The sample library's statistics screen as the window shows it, for three statistics at the
/// default and at the smallest window size, and the sentences of empty charts at the smallest size,
/// saved for review.
class StatisticsScreenTest : public test::AppTest {
    Q_OBJECT

private slots:
    void theSampleLibrarysStatistics_data()
    {
        // The tag repeats the size because it becomes the suffix of the pictures: the second row
        // saves brands-1240x720, so the two sizes don't overwrite each other.
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280x820") << QSize(1280, 820);
        QTest::newRow("1240x720") << QSize(1240, 720);
    }

    void theSampleLibrarysStatistics()
    {
        QFETCH(QSize, size);
        StatisticsFixture fixture;
        const std::int64_t sample = fixture.addSample();
        // The photo count is given to the model here, read from the store; the header's text is
        // compared with it below.
        StatisticsModel model(*fixture.store, SourceSelection(SourceRecordId{sample}), QStringLiteral("Sample"), true,
            fixture.store->itemCount(sample, MediaKind::photo), fixture.defaults, fixture.environment());
        // The first callback is the way back. It does nothing, since no step here leaves the
        // screen.
        StatisticsView view(model, {[] {}, [](const ScanActivity&) {}, true, false, {}}, fixture.sharing());
        model.load();
        view.resize(size);
        view.show();
        QVERIFY(test::waitForExposed(&view));
        const QString suffix = QLatin1Char('-') + QString::fromLatin1(QTest::currentDataTag());

        // Brands.
        QVERIFY(test::waitFor([&] {
            // Drained on each poll: until the count has been delivered, mainRow() is null.
            fixture.drain();
            return view.mainRow() != nullptr;
        }));
        checkRows(view, model);
        QCOMPARE(view.findChild<TextLine*>(QStringLiteral("statistics.photoCount"))->text(),
            countText(model.photoCount()) + QStringLiteral(" photos"));
        QVERIFY(view.findChild<TextLine*>(QStringLiteral("statistics.sampleNote"))->isVisible());
        settle(view);
        QVERIFY(test::saveScreen(view, QStringLiteral("statistics"), QStringLiteral("brands") + suffix));

        // Focal lengths, narrowed to the sample's first lens.
        model.setSelected(statistic("focalLengths"));
        // The wait compares the statistic itself, so the brands row that may still be up does not
        // pass for the new one.
        QVERIFY(showsSelected(view, model, fixture));
        // Checked first because front() on an empty list is undefined.
        QVERIFY(!model.lenses().empty());
        model.setLens(model.lenses().front().key);
        // Choosing a lens leaves the statistic as it is, so showsSelected would be content with
        // the row from before. The wait looks at the picker's text instead, which names the lens
        // once the narrowed list is there.
        QVERIFY(test::waitFor([&] {
            fixture.drain();
            return view.mainRow()->list().rows().rowCount() > 0
                   && view.mainRow()->list().notes().lensPicker()->button().text()
                          == QString::fromStdString(model.lenses().front().key);
        }));
        checkRows(view, model);
        settle(view);
        QVERIFY(test::saveScreen(view, QStringLiteral("statistics"), QStringLiteral("focal-lengths-lens") + suffix));

        // The open lens list stays within the window.
        const LensPicker* lenses = view.mainRow()->list().notes().lensPicker();
        // The list is opened through the model. The picker's list() is null while closed, so it is
        // asked for anew at each use and not kept in a variable.
        model.setLensListOpen(true);
        CORVEL_TRY_VERIFY(lenses->list() != nullptr && lenses->list()->isVisible());
        // The lens list is a window of its own and its geometry is in screen coordinates, so the
        // view's rectangle is moved there too before the two are compared.
        const QRect window(view.mapToGlobal(QPoint(0, 0)), view.size());
        QVERIFY2(window.contains(lenses->list()->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                             .arg(lenses->list()->x())
                                                                             .arg(lenses->list()->y())
                                                                             .arg(lenses->list()->width())
                                                                             .arg(lenses->list()->height())));
        QVERIFY(test::saveScreen(*lenses->list(), QStringLiteral("statistics"), QStringLiteral("lens-list") + suffix));
        // Closed and gone before the next statistic is chosen, so that it can't appear in the
        // picture of the years.
        model.setLensListOpen(false);
        CORVEL_TRY_VERIFY(lenses->list() == nullptr);

        // Years.
        model.setSelected(statistic("years"));
        QVERIFY(showsSelected(view, model, fixture));
        checkRows(view, model);
        QCOMPARE(view.mainRow()->list().headline().headline(), QStringLiteral("Year"));
        settle(view);
        QVERIFY(test::saveScreen(view, QStringLiteral("statistics"), QStringLiteral("years") + suffix));
    }

    void anEmptyChartShowsItsWholeSentence_data()
    {
        // The statistic is given by its id. sourcesUnread makes the store unable to read its
        // sources, which has a sentence of its own in place of the statistic's.
        QTest::addColumn<QString>("statistic");
        QTest::addColumn<bool>("sourcesUnread");
        QTest::addColumn<QString>("message");
        QTest::newRow("countries") << QStringLiteral("countries") << false
                                   << QStringLiteral("None of these photos records a location.");
        QTest::newRow("phone-cameras") << QStringLiteral("phoneCameras") << false
                                       << QStringLiteral("No photos here were taken with a phone.");
        // The longest sentence an empty chart says.
        QTest::newRow("sources-unread")
            << QStringLiteral("phoneCameras") << true
            << QStringLiteral("Corvel could not read its list of sources, so nothing is counted. Nothing was changed; "
                              "go back to the sources and open the statistics again.");
    }

    void anEmptyChartShowsItsWholeSentence()
    {
        QFETCH(QString, statistic);
        QFETCH(bool, sourcesUnread);
        QFETCH(QString, message);
        // A folder of camera photos with no position among them.
        std::vector<MediaItem> items;
        // Twelve photos from a camera, without a position: they belong to neither countries nor
        // phone cameras, so both charts are empty although the source has photos.
        for (int i = 0; i < 12; ++i) {
            MediaItem item("photo-" + std::to_string(i), MediaKind::photo);
            item.captureDate = "2021-03-04T10:00:00";
            item.makeRaw = "Canon";
            item.modelRaw = "Canon EOS R5";
            items.push_back(std::move(item));
        }
        StatisticsFixture fixture;
        // The items are copied here, not moved, because their number, 12, is read again for the
        // model below.
        const std::int64_t folder = fixture.addItems("folder", "Folder", items);
        if (sourcesUnread) {
            // Once the table has another name, statements that read "source" fail, while its rows
            // stay as they were. This has to come after addItems, which writes the source, and
            // before the model loads.
            fixture.store->writer().write(
                [](DatabaseConnection& db) { db.execute("ALTER TABLE source RENAME TO source_elsewhere"); });
        }
        StatisticsModel model(*fixture.store, SourceSelection(SourceRecordId{folder}), QStringLiteral("Folder"), false,
            static_cast<std::int64_t>(items.size()), fixture.defaults, fixture.environment());
        StatisticsView view(model, {[] {}, [](const ScanActivity&) {}, true, false, {}}, fixture.sharing());
        model.load();
        // The smallest window leaves a sentence the least room, so one that fits here has passed
        // the hardest case.
        view.resize(MainWindow::minimumWindowSize);
        view.show();
        QVERIFY(test::waitForExposed(&view));
        // The namespace is needed: the test's own QString named statistic hides the function of
        // that name.
        model.setSelected(corvel::statistic(statistic.toStdString()));
        QVERIFY(showsSelected(view, model, fixture));
        settle(view);

        const auto* text = view.findChild<WrappedText*>(QStringLiteral("statistics.empty"));
        // The pointer is tested first, since findChild gives null when no message is shown.
        QVERIFY(text != nullptr && text->isVisible());
        QCOMPARE(text->text(), message);
        // The whole sentence, in lines no wider than the message's room, inside the card.
        QVERIFY2(test::roomForWrapped(*text, message),
            qPrintable(QStringLiteral("%1 x %2").arg(text->width()).arg(text->height())));
        QVERIFY(text->width() <= ChartEmptyState::messageWidth);
        const QWidget& panel = view.mainRow()->chartPanel();
        // The text may lie several widgets deep in the panel, so its corner is mapped to the panel
        // before the rectangles are compared.
        QVERIFY(panel.rect().contains(QRect(text->mapTo(&panel, QPoint(0, 0)), text->size())));
        QVERIFY(test::saveScreen(view, QStringLiteral("statistics"),
            QStringLiteral("empty-") + QString::fromLatin1(QTest::currentDataTag())));
    }

private:
    // False means that the wait ran out. Until the count arrives there is no row, and after a
    // change of statistic the old row can stay for a while; both cases go on waiting.
    static bool showsSelected(const StatisticsView& view, const StatisticsModel& model, StatisticsFixture& fixture)
    {
        return test::waitFor([&] {
            fixture.drain();
            return view.mainRow() != nullptr && view.mainRow()->statistic() == model.selected();
        });
    }

    /// Lets a running cross-fade end, so that the picture shows the screen as it stays.
    static void settle(StatisticsView& view)
    {
        // The fade is found by its object name and is gone once it has ended. As in checkRows, a
        // failed check returns from this helper alone: the test goes on, but is still marked as
        // failed.
        QVERIFY(test::waitFor([&] { return view.findChild<QWidget*>(QStringLiteral("crossFade")) == nullptr; }));
    }

    /// The list draws the summary's rows, in order, with their counts, and fits the column.
    static void checkRows(const StatisticsView& view, const StatisticsModel& model)
    {
        const auto summary = model.summary(model.selected());
        QVERIFY(summary);
        const ListRows& rows = view.mainRow()->list().rows();
        // The counts are compared before the loop, so that an index below rowCount() is valid in
        // the summary as well.
        QCOMPARE(rows.rowCount(), static_cast<int>(summary->summary.listRows.size()));
        for (int i = 0; i < rows.rowCount(); ++i) {
            const SummaryRow& expected = summary->summary.listRows[static_cast<std::size_t>(i)];
            // The painter is asked for the layout it would use at the list's present width. A long
            // name may take several lines; joined with spaces they must give back the whole label,
            // so nothing was cut off.
            const ListRowPainter::Geometry geometry
                = rows.painter().geometry(rows.content().statistic, rows.row(i), rows.width());
            QCOMPARE(geometry.nameLines.join(QLatin1Char(' ')), QString::fromStdString(expected.label));
            QCOMPARE(geometry.countText, countText(expected.value));
            QVERIFY(geometry.share.right() <= rows.width());
        }
        const StatisticList& list = view.mainRow()->list();
        // Headline, rows and readout are stacked, so the sum of their heights must not exceed the
        // list's.
        QVERIFY(list.heights().headline + list.heights().rows + list.heights().readout <= list.height());
    }
};

} // namespace corvel

QTEST_MAIN(corvel::StatisticsScreenTest)
#include "StatisticsScreenTest.moc"
