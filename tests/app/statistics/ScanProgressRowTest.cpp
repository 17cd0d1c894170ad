#include <QAccessible>
#include <QGraphicsEffect>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>

#include "library/ScanActivity.h"
#include "statistics/ScanProgressRow.h"
#include "statistics/StatisticsView.h"
#include "statsmodel/ShownStatistic.h"
#include "statsmodel/StatisticsFixture.h"
#include "support/AppTest.h"
#include "widgets/OutlinedButton.h"
#include "widgets/TextLine.h"

Q_DECLARE_METATYPE(std::optional<std::int64_t>)

namespace corvel {

namespace {

ScanActivity scan(const QString& status, std::optional<ScanFraction> fraction = std::nullopt)
{
    return {"folder-1", QStringLiteral("Trip"), status, fraction, ScanActivity::CancelScan{"folder-1"}, true};
}

} // namespace

class ScanProgressRowTest : public test::AppTest {
    Q_OBJECT

private slots:
    void theStatusLineNamesTheJobAndTheOthers_data()
    {
        QTest::addColumn<int>("others");
        QTest::addColumn<bool>("showsName");
        QTest::addColumn<QString>("text");
        QTest::newRow("alone") << 0 << false << QStringLiteral("Reading · 250 items");
        QTest::newRow("one more") << 1 << false << QStringLiteral("Reading · 250 items · 1 more source scanning");
        QTest::newRow("two more") << 2 << false << QStringLiteral("Reading · 250 items · 2 more sources scanning");
        QTest::newRow("named") << 0 << true << QStringLiteral("Trip · Reading · 250 items");
    }

    void theStatusLineNamesTheJobAndTheOthers()
    {
        QFETCH(int, others);
        QFETCH(bool, showsName);
        QFETCH(QString, text);
        QCOMPARE(ScanProgressRow::statusText(scan(QStringLiteral("Reading · 250 items")), others, showsName), text);
    }

    void theButtonPausesTheHeaderPassAndCancelsTheRest()
    {
        QCOMPARE(ScanProgressRow::stopTitle(ScanActivity::PauseCameras{}), QStringLiteral("Pause"));
        QCOMPARE(ScanProgressRow::stopTitle(ScanActivity::CancelScan{"x"}), QStringLiteral("Cancel"));
        QCOMPARE(ScanProgressRow::stopTitle(ScanActivity::CancelICloudDetails{}), QStringLiteral("Cancel"));
    }

    void theBarReadsItsWholePercentage_data()
    {
        QTest::addColumn<std::optional<std::int64_t>>("total");
        QTest::addColumn<std::int64_t>("read");
        QTest::addColumn<QString>("value");
        QTest::addColumn<double>("fill");
        QTest::newRow("starting") << std::optional<std::int64_t>() << std::int64_t(5) << QStringLiteral("starting")
                                  << 0.0;
        // 0.29 × 100 is 28.999…: counted in whole numbers it stays 29.
        QTest::newRow("29 of 100") << std::optional<std::int64_t>(100) << std::int64_t(29)
                                   << QStringLiteral("29 percent") << 0.29;
        QTest::newRow("999 of 1000") << std::optional<std::int64_t>(1000) << std::int64_t(999)
                                     << QStringLiteral("99 percent") << 0.999;
        QTest::newRow("all") << std::optional<std::int64_t>(7) << std::int64_t(7) << QStringLiteral("100 percent")
                             << 1.0;
    }

    void theBarReadsItsWholePercentage()
    {
        QFETCH(std::optional<std::int64_t>, total);
        QFETCH(std::int64_t, read);
        QFETCH(QString, value);
        QFETCH(double, fill);
        // The fraction comes from the scan's own counts, as the library reports them.
        ActivityInput input;
        SourceState source = SourceState::folder("/p/Trip");
        source.phase = Phase::scanning(ImportProgress{read, total});
        input.sources = {source};
        const std::vector<ScanActivity> activities = activitiesFor(input, std::nullopt);
        QCOMPARE(activities.size(), 1U);

        StatisticsFixture fixture;
        auto model = fixture.model(std::nullopt);
        ShownStatisticCache shown(*model, {});
        ScanProgressRow row(false, shown, [] {});
        row.present(activities.front(), 0);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&row);
        QAccessibleInterface* bar = accessible->child(accessible->childCount() - 1);
        QCOMPARE(bar->role(), QAccessible::ProgressBar);
        QCOMPARE(bar->text(QAccessible::Name), QStringLiteral("Scan progress"));
        QCOMPARE(bar->text(QAccessible::Value), value);
        QCOMPARE(row.shownFraction(), fill);
    }

    void theScreenShowsOneRowForTheFirstJob()
    {
        StatisticsFixture fixture;
        auto model = fixture.model(std::nullopt);
        std::vector<ScanActivity> stopped;
        StatisticsView view(*model,
            {[] {}, [&](const ScanActivity& activity) { stopped.push_back(activity); }, true, false, {}},
            fixture.sharing());
        view.resize(1280, 820);
        view.show();
        QVERIFY(!view.progressRow().isVisible());

        ScanActivity pass{"applePhotos", QStringLiteral("Apple Photos"), QStringLiteral("Years and countries ready"),
            ScanFraction{40, 100}, ScanActivity::PauseCameras{}, true};
        view.setActivities({pass, scan(QStringLiteral("Looking for photos…")), scan(QStringLiteral("Copying…"))});
        QVERIFY(view.progressRow().isVisible());
        auto* status = view.findChild<TextLine*>(QStringLiteral("statistics.scanStatus"));
        // The all-sources screen names the job's source.
        QCOMPARE(status->text(), QStringLiteral("Apple Photos · Years and countries ready · 2 more sources scanning"));
        auto* button = view.findChild<OutlinedButton*>(QStringLiteral("statistics.stopScan"));
        QCOMPARE(button->text(), QStringLiteral("Pause"));
        button->click();
        QCOMPARE(stopped, std::vector<ScanActivity>{pass});

        view.setActivities({});
        QTRY_VERIFY(!view.progressRow().isVisible());
        fixture.drain();
    }

    void theRowComesAndGoesWithAFade()
    {
        StatisticsFixture fixture;
        auto model = fixture.model(std::nullopt);
        StatisticsView view(*model, {[] {}, [](const ScanActivity&) {}, true, false, {}}, fixture.sharing());
        view.resize(1280, 820);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        ScanProgressRow& row = view.progressRow();
        QVariantAnimation& fade = row.fade();
        QCOMPARE(fade.duration(), 250);

        view.setActivities({scan(QStringLiteral("Copying…"))});
        QVERIFY(row.isVisible());
        QCOMPARE(fade.state(), QAbstractAnimation::Running);
        fade.pause();
        fade.setCurrentTime(0);
        QCOMPARE(row.opacity(), 0.0);
        // Eased in and out: slower than an even pace at the start, halfway at half time.
        fade.setCurrentTime(50);
        const double early = row.opacity();
        QVERIFY2(early > 0 && early < 0.2, qPrintable(QString::number(early)));
        fade.setCurrentTime(125);
        QVERIFY(qAbs(row.opacity() - 0.5) < 0.01);
        QVERIFY(test::saveScreen(view, QStringLiteral("statistics"), QStringLiteral("progress-row-fading-in")));
        fade.setCurrentTime(200);
        QVERIFY(row.opacity() > 0.9 && row.opacity() < 1);
        fade.setCurrentTime(ScanProgressRow::fadeMilliseconds);
        QCOMPARE(fade.state(), QAbstractAnimation::Stopped);
        QCOMPARE(row.opacity(), 1.0);
        // At rest the row is drawn straight.
        QVERIFY(!row.graphicsEffect()->isEnabled());

        // The next job taking the first place leaves the row as it is.
        view.setActivities({scan(QStringLiteral("Reading…"))});
        QCOMPARE(fade.state(), QAbstractAnimation::Stopped);

        // Leaving, the row keeps its place until it has faded out.
        view.setActivities({});
        QVERIFY(row.isVisible());
        fade.pause();
        fade.setCurrentTime(125);
        QVERIFY(qAbs(row.opacity() - 0.5) < 0.01);
        // A job that comes back meanwhile turns the fade round from where it stands.
        view.setActivities({scan(QStringLiteral("Copying…"))});
        QCOMPARE(fade.state(), QAbstractAnimation::Running);
        QCOMPARE(fade.endValue().toDouble(), 1.0);
        QVERIFY(qAbs(row.opacity() - 0.5) < 0.01);

        QSignalSpy finished(&fade, &QAbstractAnimation::finished);
        view.setActivities({});
        QVERIFY(finished.wait());
        QVERIFY(!row.isVisible());
        QCOMPARE(row.opacity(), 0.0);
        fixture.drain();
    }

    void offScreenTheRowComesAndGoesAtOnce()
    {
        StatisticsFixture fixture;
        auto model = fixture.model(std::nullopt);
        StatisticsView view(*model, {[] {}, [](const ScanActivity&) {}, true, false, {}}, fixture.sharing());
        ScanProgressRow& row = view.progressRow();
        view.setActivities({scan(QStringLiteral("Copying…"))});
        QVERIFY(!row.isHidden());
        QCOMPARE(row.opacity(), 1.0);
        view.setActivities({});
        QVERIFY(row.isHidden());
        QCOMPARE(row.fade().state(), QAbstractAnimation::Stopped);
        fixture.drain();
    }
};

} // namespace corvel

QTEST_MAIN(corvel::ScanProgressRowTest)
#include "ScanProgressRowTest.moc"
