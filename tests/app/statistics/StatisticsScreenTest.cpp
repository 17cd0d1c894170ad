#include <QTest>

#include "charts/ListRowPainter.h"
#include "common/LocaleNumbers.h"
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
#include "widgets/TextLine.h"

namespace corvel {

/// The sample library's statistics screen as the window shows it, for three statistics at the
/// default and at the smallest window size, saved for review.
class StatisticsScreenTest : public test::AppTest {
    Q_OBJECT

private slots:
    void theSampleLibrarysStatistics_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280x820") << QSize(1280, 820);
        QTest::newRow("1240x720") << QSize(1240, 720);
    }

    void theSampleLibrarysStatistics()
    {
        QFETCH(QSize, size);
        StatisticsFixture fixture;
        const std::int64_t sample = fixture.addSample();
        StatisticsModel model(*fixture.store, SourceSelection(SourceRecordId{sample}), QStringLiteral("Sample"), true,
            fixture.store->itemCount(sample, MediaKind::photo), fixture.defaults, fixture.environment());
        StatisticsView view(model, {[] {}, [](const ScanActivity&) {}, true, false, {}}, fixture.sharing());
        model.load();
        view.resize(size);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QString suffix = QLatin1Char('-') + QString::fromLatin1(QTest::currentDataTag());

        // Brands.
        QVERIFY(QTest::qWaitFor([&] {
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
        QVERIFY(showsSelected(view, model, fixture));
        QVERIFY(!model.lenses().empty());
        model.setLens(model.lenses().front().key);
        QVERIFY(QTest::qWaitFor([&] {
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
        model.setLensListOpen(true);
        QTRY_VERIFY(lenses->list() != nullptr && lenses->list()->isVisible());
        const QRect window(view.mapToGlobal(QPoint(0, 0)), view.size());
        QVERIFY2(window.contains(lenses->list()->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                             .arg(lenses->list()->x())
                                                                             .arg(lenses->list()->y())
                                                                             .arg(lenses->list()->width())
                                                                             .arg(lenses->list()->height())));
        QVERIFY(test::saveScreen(*lenses->list(), QStringLiteral("statistics"), QStringLiteral("lens-list") + suffix));
        model.setLensListOpen(false);
        QTRY_VERIFY(lenses->list() == nullptr);

        // Years.
        model.setSelected(statistic("years"));
        QVERIFY(showsSelected(view, model, fixture));
        checkRows(view, model);
        QCOMPARE(view.mainRow()->list().headline().headline(), QStringLiteral("Year"));
        settle(view);
        QVERIFY(test::saveScreen(view, QStringLiteral("statistics"), QStringLiteral("years") + suffix));
    }

private:
    static bool showsSelected(const StatisticsView& view, const StatisticsModel& model, StatisticsFixture& fixture)
    {
        return QTest::qWaitFor([&] {
            fixture.drain();
            return view.mainRow() != nullptr && view.mainRow()->statistic() == model.selected();
        });
    }

    /// Lets a running cross-fade end, so that the picture shows the screen as it stays.
    static void settle(StatisticsView& view)
    {
        QVERIFY(QTest::qWaitFor([&] { return view.findChild<QWidget*>(QStringLiteral("crossFade")) == nullptr; }));
    }

    /// The list draws the summary's rows, in order, with their counts, and fits the column.
    static void checkRows(const StatisticsView& view, const StatisticsModel& model)
    {
        const auto summary = model.summary(model.selected());
        QVERIFY(summary);
        const ListRows& rows = view.mainRow()->list().rows();
        QCOMPARE(rows.rowCount(), static_cast<int>(summary->summary.listRows.size()));
        for (int i = 0; i < rows.rowCount(); ++i) {
            const SummaryRow& expected = summary->summary.listRows[static_cast<std::size_t>(i)];
            const ListRowPainter::Geometry geometry
                = rows.painter().geometry(rows.content().statistic, rows.row(i), rows.width());
            QCOMPARE(geometry.nameLines.join(QLatin1Char(' ')), QString::fromStdString(expected.label));
            QCOMPARE(geometry.countText, countText(expected.value));
            QVERIFY(geometry.share.right() <= rows.width());
        }
        const StatisticList& list = view.mainRow()->list();
        QVERIFY(list.heights().headline + list.heights().rows + list.heights().readout <= list.height());
    }
};

} // namespace corvel

QTEST_MAIN(corvel::StatisticsScreenTest)
#include "StatisticsScreenTest.moc"
