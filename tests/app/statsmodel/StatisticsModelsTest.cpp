/*
 * Checks the object that keeps a model for each selection of sources and knows which one is on
 * screen. The tests hand it the events of a running app, such as new source lists, scan
 * generations, live sources and screen changes, and watch which models it keeps, replaces or
 * reloads and which signals it sends. The source list is set first in each test, because models
 * take their name and first photo count from it. The last test puts a real view on top of a shown
 * model.
 */
#include <QSignalSpy>
#include <QTest>

#include "common/LocaleNumbers.h"
#include "statistics/MainRow.h"
#include "statistics/StatisticsView.h"
#include "statsmodel/StatisticsFixture.h"
#include "statsmodel/StatisticsModels.h"
#include "support/Patience.h"
#include "widgets/TextLine.h"

namespace corvel {

class StatisticsModelsTest : public QObject {
    Q_OBJECT

private:
    // The order of the members matters: they are built from top to bottom, so the fixture's store
    // exists before sources are added to it, and the models, which refer to that store, are
    // destroyed first.
    struct Setup {
        StatisticsFixture fixture;
        SourceRecordId lightroom{fixture.addSynthetic(1, 400)};
        SourceRecordId folder{fixture.addSynthetic(2, 300)};
        SourceRecordId sample{fixture.addSample()};
        StatisticsModels models{*fixture.store, fixture.defaults, fixture.environment()};

        std::vector<StatisticsModels::Source> sources(bool withFolder = true)
        {
            std::vector<StatisticsModels::Source> list{{"lightroom", SourceKind::lightroom, "/p/Lib.lrlibrary",
                lightroom, "Lightroom", fixture.store->itemCount(lightroom.value, MediaKind::photo)}};
            if (withFolder) {
                // The stored name differs from the folder's path on purpose: the shown name must
                // be "Trip 2019", the last part of the path, even with a slash at the end.
                list.push_back({"folder-1", SourceKind::folder, "/home/me/Trip 2019/", folder, "stored name",
                    fixture.store->itemCount(folder.value, MediaKind::photo)});
            }
            list.push_back({"sample", SourceKind::sample, std::nullopt, sample, "Sample",
                fixture.store->itemCount(sample.value, MediaKind::photo)});
            return list;
        }
    };

private slots:
    void modelsAreKeptPerSelectionAndGeneration()
    {
        Setup setup;
        setup.models.setSources(setup.sources());
        StatisticsModel* first = setup.models.statisticsModel(setup.lightroom);
        QCOMPARE(setup.models.statisticsModel(setup.lightroom), first);
        StatisticsModel* all = setup.models.statisticsModel(std::nullopt);
        // Nothing is loaded yet, so this count comes from the source list: the library and the
        // folder are added up, and the sample in third place is left out.
        QCOMPARE(all->photoCount(), setup.sources()[0].photoCount + setup.sources()[1].photoCount);
        QVERIFY(!all->filters().sourceIds);

        StatisticsModel* shown = setup.models.openStatistics(setup.folder);
        QVERIFY(shown->isOnScreen());
        // Opening loads the model; new stored data loads it again.
        const int opened = shown->serial();
        QCOMPARE(opened, 1);
        setup.models.setScanGeneration(1);
        // On a new generation the shown model is kept and loaded again, since the screen holds on
        // to it. Models that are not shown are replaced when they are next asked for.
        QCOMPARE(setup.models.statisticsModel(setup.folder), shown);
        QVERIFY(setup.models.statisticsModel(setup.lightroom) != first);
        // The serial rises as soon as the load is started, so it can be read without a drain.
        QCOMPARE(shown->serial(), opened + 1);
        setup.fixture.drain();
    }

    void openingCarriesTheStatisticOver()
    {
        Setup setup;
        setup.models.setSources(setup.sources());
        StatisticsModel* first = setup.models.openStatistics(setup.lightroom);
        first->setSelected(statistic("countries"));
        StatisticsModel* second = setup.models.openStatistics(setup.folder);
        // The selected statistic goes along to the newly opened model, and the one left behind is
        // no longer on screen.
        QCOMPARE(second->selected().id, std::string("countries"));
        QVERIFY(!first->isOnScreen());
        setup.models.setScreen(ScreenKind::sources);
        QVERIFY(!second->isOnScreen());
        setup.fixture.drain();
    }

    void aFirstScanOpensItsStatistics_data()
    {
        // The obstacle numbers are read in the test below: 0 is none, and each other value sets
        // just one thing that must keep the statistics from opening by itself.
        QTest::addColumn<int>("obstacle");
        QTest::addColumn<bool>("opens");
        QTest::newRow("sources screen") << 0 << true;
        QTest::newRow("settings screen") << 1 << false;
        QTest::newRow("sheet up") << 2 << false;
        QTest::newRow("iCloud offer") << 3 << false;
        QTest::newRow("another source scanning") << 4 << false;
    }

    void aFirstScanOpensItsStatistics()
    {
        QFETCH(int, obstacle);
        QFETCH(bool, opens);
        Setup setup;
        setup.models.setSources(setup.sources());
        setup.models.setScreen(obstacle == 1 ? ScreenKind::settings : ScreenKind::sources);
        setup.models.setModalShowing(obstacle == 2);
        setup.models.setICloudOfferPending(obstacle == 3);
        QSignalSpy requested(&setup.models, &StatisticsModels::statisticsRequested);
        // The second argument says that another source is still being scanned.
        setup.models.scanCompleted("folder-1", obstacle == 4);
        QCOMPARE(requested.count(), opens ? 1 : 0);
        if (opens) {
            // Opening happens inside the call, so the shown model and the screen can be read at
            // once.
            QCOMPARE(setup.models.shown()->sourceName(), QStringLiteral("Trip 2019"));
            QCOMPARE(setup.models.screen(), ScreenKind::statistics);
        }
        setup.fixture.drain();
    }

    void removingTheShownSourceGoesBackToTheSources()
    {
        Setup setup;
        setup.models.setSources(setup.sources());
        setup.models.openStatistics(setup.folder);
        QSignalSpy back(&setup.models, &StatisticsModels::sourcesRequested);
        // The new list lacks the shown folder. This step and the new generation together must ask
        // for the sources screen once, not twice.
        setup.models.setSources(setup.sources(false));
        setup.models.setScanGeneration(1);
        QCOMPARE(back.count(), 1);
        QVERIFY(!setup.models.shown());
        QCOMPARE(setup.models.screen(), ScreenKind::sources);
        setup.fixture.drain();
    }

    void preparationMakesEveryScannedSourceReady()
    {
        Setup setup;
        setup.models.setSources(setup.sources(false));
        QSignalSpy ended(&setup.models, &StatisticsModels::preparationEnded);
        setup.models.prepare();
        // Preparation runs in the background, so the test waits for its signal.
        CORVEL_TRY_COMPARE(ended.count(), 1);
        QVERIFY(setup.models.isCached(setup.lightroom));
        QVERIFY(setup.models.isCached(setup.sample));
        // With one source besides the sample, the selection of all sources is not prepared. It
        // becomes ready in the next round, once the folder is there too.
        QVERIFY(!setup.models.isCached(std::nullopt));

        setup.models.setSources(setup.sources());
        setup.models.setScanGeneration(2);
        CORVEL_TRY_COMPARE(ended.count(), 2);
        QVERIFY(setup.models.isCached(std::nullopt));
        // The groups are there without a load or a drain, which shows that preparation really
        // counted.
        QVERIFY(!setup.models.statisticsModel(std::nullopt)->groups().empty());

        setup.models.setScanning(true);
        setup.models.setScanGeneration(3);
        // During a scan preparation ends at once without making models ready. The signal is still
        // sent, so whoever waits for it is not left waiting.
        QCOMPARE(ended.count(), 3);
        QVERIFY(!setup.models.isCached(setup.lightroom));
        setup.fixture.drain();
    }

    void liveSourcesRefreshTheShownModel()
    {
        Setup setup;
        setup.models.setSources(setup.sources());
        StatisticsModel* shown = setup.models.openStatistics(setup.lightroom);
        shown->load();
        // Drained first, so that the load from opening cannot be mistaken for the live refresh
        // counted below.
        setup.fixture.drain();
        setup.models.setLiveSources({setup.lightroom});
        QVERIFY(shown->isPartial());
        const int liveSerial = shown->liveSerial();
        setup.models.liveCounterRose();
        setup.fixture.drain();
        QCOMPARE(shown->liveSerial(), liveSerial + 1);
        // While its source is live, the shown model is set apart: asking for the same selection
        // gives another model.
        QVERIFY(setup.models.statisticsModel(setup.lightroom) != shown);
        setup.fixture.drain();
    }

    void theShownModelsScreenShowsTitleAndCounts()
    {
        Setup setup;
        setup.models.setSources(setup.sources());
        StatisticsModel* shown = setup.models.openStatistics(setup.folder);
        StatisticsView view(*shown, {[] {}, [](const ScanActivity&) {}, true, false, {}}, setup.fixture.sharing());
        // The names must match the object names in the view: findChild gives null for an unknown
        // one, and the call to text would crash.
        auto text = [&](const char* name) { return view.findChild<TextLine*>(QString::fromLatin1(name))->text(); };
        QCOMPARE(text("statistics.source"), QStringLiteral("Trip 2019"));
        // Until the counts are in, the view shows its counting text; the main row appears after
        // the load, hence the wait below.
        QVERIFY(view.countingText() != nullptr);
        view.resize(1280, 820);
        view.show();
        setup.fixture.drain();
        CORVEL_TRY_VERIFY(view.mainRow() != nullptr);
        QCOMPARE(text("statistics.photoCount"), countText(shown->photoCount()) + QStringLiteral(" photos"));
        QCOMPARE(view.mainRow()->statistic().id, std::string("brands"));
    }
};

} // namespace corvel

QTEST_MAIN(corvel::StatisticsModelsTest)
#include "StatisticsModelsTest.moc"
