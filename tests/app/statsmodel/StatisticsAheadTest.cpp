/*
 * Tests how a loaded StatisticsModel, once on screen, counts the splits and the over-time table
 * before they are chosen. setOnScreen(true) starts this work, the fixture's drain() lets it
 * finish, and a later choice then takes its counts from the results on hand. Other tests cover
 * what holds the work back or stops it: a chosen split without counts, leaving the screen, a scan,
 * partial data and the end of the model.
 */
#include <QSignalSpy>
#include <QTest>

#include "stats/StatisticsCounting.h"
#include "statsmodel/StatisticsFixture.h"

namespace corvel {

class StatisticsAheadTest : public QObject {
    Q_OBJECT

private slots:
    void anIdleScreenCountsTheOtherSplitsAndOverTime()
    {
        StatisticsFixture fixture;
        auto model = fixture.model(fixture.addSynthetic(1, 2000));
        fixture.loaded(*model);
        QVERIFY(model->counting().ahead().empty());
        model->setOnScreen(true);
        fixture.drain();
        const Statistic& brands = statistic("brands");
        QCOMPARE(model->counting().ahead().size(), Split::offeredBy(brands).size());
        QVERIFY(model->counting().aheadOverTime());
        QVERIFY(!model->counting().aheadRunning());

        const Split camera = *Split::byId("camera");
        model->setSplit(camera, brands);
        // A fresh count from the store with the model's own filters and histogram; the counts made
        // ahead must equal it.
        const SplitCounted expected = StatisticsCounting::readSplit(
            brands, camera, model->filters(), model->histogram(), StatisticsReader(*fixture.store));
        QCOMPARE(model->splitCounted().at("brands"), expected);
        QVERIFY(model->splitSummary(brands));

        model->setSplit(std::nullopt, brands);
        model->setChartStyle(ChartStyle::overTime, brands);
        // Choosing the style does not switch the chart yet: it stays a pie until the over-time
        // counts arrive. Handling the waiting events is enough for that, with the counting pool
        // idle.
        QCOMPARE(model->drawnChartStyle(brands), ChartStyle::pie);
        QCoreApplication::processEvents();
        QVERIFY(model->overTimeReady(brands));
        QCOMPARE(fixture.counting.activeThreadCount(), 0);
        QVERIFY(model->overTimeSummary(brands));
        QCOMPARE(model->drawnChartStyle(brands), ChartStyle::overTime);
    }

    void nothingIsCountedAheadWhileTheChosenSplitIsMissing()
    {
        StatisticsFixture fixture;
        auto model = fixture.model(fixture.addSynthetic(2, 800));
        fixture.loaded(*model);
        // Written past the model, so the split is chosen while its counts are missing.
        // ensureSplitCounts() starts them, and the same drain then covers the work ahead that
        // follows.
        fixture.defaults.set("split.brands", std::string("camera"));
        model->setOnScreen(true);
        QVERIFY(!model->counting().aheadRunning());
        model->ensureSplitCounts();
        fixture.drain();
        QCOMPARE(model->splitCounted().at("brands").split, std::string("camera"));
        QCOMPARE(model->counting().ahead().size(), Split::offeredBy(statistic("brands")).size());
    }

    void countingAheadStopsOffScreenAndWhenTheModelGoes()
    {
        StatisticsFixture fixture;
        const std::int64_t id = fixture.addSynthetic(3, 20000);
        auto model = fixture.model(id);
        fixture.loaded(*model);
        model->setOnScreen(true);
        QVERIFY(model->counting().aheadRunning());
        model->setOnScreen(false);
        // The stop shows at once, before the drain; the checks after the drain make sure that
        // nothing of the broken-off run was kept.
        QVERIFY(!model->counting().aheadRunning());
        fixture.drain();
        QVERIFY(model->counting().ahead().empty());
        QVERIFY(!model->counting().aheadOverTime());

        model->setOnScreen(true);
        QVERIFY(model->counting().aheadRunning());
        // The model goes while work is under way, and the drain must still come to an end.
        model.reset();
        fixture.drain();
    }

    void scanningAndPartialDataHoldCountingAheadBack()
    {
        StatisticsFixture fixture;
        auto model = fixture.model(fixture.addSynthetic(4, 600));
        fixture.loaded(*model);
        model->setScanInProgress(true);
        model->setOnScreen(true);
        QVERIFY(!model->counting().aheadRunning());
        // Ending the scan starts the work by itself, as the model is already on screen.
        model->setScanInProgress(false);
        QVERIFY(model->counting().aheadRunning());
        model->setPartial(true);
        QVERIFY(!model->counting().aheadRunning());
        fixture.drain();
    }

    void choosingASplitAgainNeedsNoCount()
    {
        StatisticsFixture fixture;
        auto model = fixture.model(fixture.addSynthetic(5, 1500));
        fixture.loaded(*model);
        model->setOnScreen(true);
        fixture.drain();
        const Statistic& brands = statistic("brands");
        model->setSplit(*Split::byId("lensName"), brands);
        model->setSplit(*Split::byId("country"), brands);
        // lensName comes back after country replaced it, with no drain between, so its counts must
        // still be on hand.
        model->setSplit(*Split::byId("lensName"), brands);
        QCOMPARE(model->splitCounted().at("brands").split, std::string("lensName"));
        QCOMPARE(fixture.counting.activeThreadCount(), 0);
    }
};

} // namespace corvel

QTEST_MAIN(corvel::StatisticsAheadTest)
#include "StatisticsAheadTest.moc"
