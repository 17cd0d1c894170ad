/*
 * Drives a StatisticsModels object over a store of three sources and checks which model it hands
 * out, which screen it reports and which signals it sends. A test builds a Setup, passes its
 * source list to setSources, and then opens statistics, raises the scan generation or reports a
 * finished scan. Models are compared by pointer, so a test can tell a kept model from a rebuilt
 * one. Signals are counted with QSignalSpy, and the fixture is drained where models have started
 * to count.
 */
#include <QSignalSpy>
#include <QTest>

#include "StatisticsFixture.h"
#include "statistics/StatisticsModels.h"
#include "statistics/StatisticsPlaceholder.h"

namespace corvel {

class StatisticsModelsTest : public QObject {
    Q_OBJECT

private:
    struct Setup {
        // The order of these members matters. The ids come from the fixture and the models are
        // built on its store, so the fixture has to be made first, and it is then destroyed last.
        StatisticsFixture fixture;
        std::int64_t lightroom = fixture.addSynthetic(1, 400);
        std::int64_t folder = fixture.addSynthetic(2, 300);
        std::int64_t sample = fixture.addSample();
        StatisticsModels models{*fixture.store, fixture.defaults, fixture.environment()};

        // Index 0 is Lightroom, 1 the folder and 2 the sample. Without the folder the sample moves
        // up to index 1. The photo counts are read from the store on each call, so they match what
        // was added.
        std::vector<StatisticsModels::Source> sources(bool withFolder = true)
        {
            using Kind = StatisticsModels::Kind;
            std::vector<StatisticsModels::Source> list{
                {QStringLiteral("lightroom"), Kind::lightroom, QStringLiteral("/p/Lib.lrlibrary"), lightroom,
                    QStringLiteral("Lightroom"), fixture.store->itemCount(lightroom, MediaKind::photo)}};
            if (withFolder) {
                // The stored name differs from the path's last part on purpose:
                // aFirstScanOpensItsStatistics expects the title "Trip 2019", which can come from
                // the path alone.
                list.push_back({QStringLiteral("folder-1"), Kind::folder, QStringLiteral("/home/me/Trip 2019"), folder,
                    QStringLiteral("stored name"), fixture.store->itemCount(folder, MediaKind::photo)});
            }
            list.push_back({QStringLiteral("sample"), Kind::sample, std::nullopt, sample, QStringLiteral("Sample"),
                fixture.store->itemCount(sample, MediaKind::photo)});
            return list;
        }
    };

private slots:
    void modelsAreKeptPerSelectionAndGeneration()
    {
        Setup setup;
        setup.models.setSources(setup.sources());
        StatisticsModel* first = setup.models.statisticsModel(setup.lightroom, QStringLiteral("Lightroom"));
        // The same selection within one generation gives the same object, not an equal copy.
        QCOMPARE(setup.models.statisticsModel(setup.lightroom, QStringLiteral("Lightroom")), first);
        StatisticsModel* all = setup.models.statisticsModel(std::nullopt, StatisticsModels::allSourcesTitle());
        // The count for all sources is Lightroom plus the folder; the sample at index 2 is left
        // out of it.
        QCOMPARE(all->photoCount(), setup.sources()[0].photoCount + setup.sources()[1].photoCount);
        QVERIFY(!all->filters().sourceIds);

        StatisticsModel* shown = setup.models.openStatistics(setup.folder, QStringLiteral("Trip 2019"));
        QVERIFY(shown->isOnScreen());
        // A new generation drops the model that is off screen but keeps the one shown: that one
        // stays the same object and counts the change in its serial, which goes to 1. The empty
        // titles passed below show that the title is no part of what a model is found by.
        setup.models.setScanGeneration(1);
        QCOMPARE(setup.models.statisticsModel(setup.folder, QString()), shown);
        QVERIFY(setup.models.statisticsModel(setup.lightroom, QString()) != first);
        QCOMPARE(shown->serial(), 1);
        setup.fixture.drain();
    }

    void openingCarriesTheStatisticOver()
    {
        Setup setup;
        setup.models.setSources(setup.sources());
        StatisticsModel* first = setup.models.openStatistics(setup.lightroom, QStringLiteral("Lightroom"));
        // Chosen on the first model alone; the second one gets it by being opened next, which also
        // takes the first off the screen.
        first->setSelected(statistic("countries"));
        StatisticsModel* second = setup.models.openStatistics(setup.folder, QStringLiteral("Trip 2019"));
        QCOMPARE(second->selected().id, std::string("countries"));
        QVERIFY(!first->isOnScreen());
        setup.models.setScreen(StatisticsModels::Screen::sources);
        QVERIFY(!second->isOnScreen());
        setup.fixture.drain();
    }

    void aFirstScanOpensItsStatistics_data()
    {
        // The number picks one thing that stands in the way: 1 the screen, 2 a sheet, 3 the iCloud
        // offer, 4 another scan. Row 0 has none of them. Because a row sets a single obstacle, it
        // shows that this one is enough to keep the statistics closed.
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
        setup.models.setScreen(obstacle == 1 ? StatisticsModels::Screen::settings : StatisticsModels::Screen::sources);
        setup.models.setModalShowing(obstacle == 2);
        setup.models.setICloudOfferPending(obstacle == 3);
        QSignalSpy requested(&setup.models, &StatisticsModels::statisticsRequested);
        // The second argument tells whether another source is still scanning. In row 4 it is true
        // while screen, sheet and offer are all clear, and still no request is sent.
        setup.models.scanCompleted(QStringLiteral("folder-1"), obstacle == 4);
        QCOMPARE(requested.count(), opens ? 1 : 0);
        if (opens) {
            QCOMPARE(setup.models.shown()->sourceName(), QStringLiteral("Trip 2019"));
            QCOMPARE(setup.models.screen(), StatisticsModels::Screen::statistics);
        }
        setup.fixture.drain();
    }

    void removingTheShownSourceGoesBackToTheSources()
    {
        Setup setup;
        setup.models.setSources(setup.sources());
        setup.models.openStatistics(setup.folder, QStringLiteral("Trip 2019"));
        QSignalSpy back(&setup.models, &StatisticsModels::sourcesRequested);
        // The shown folder is missing from the new list. The new list and the new generation
        // together must send one request to go back, not one each.
        setup.models.setSources(setup.sources(false));
        setup.models.setScanGeneration(1);
        QCOMPARE(back.count(), 1);
        QVERIFY(!setup.models.shown());
        QCOMPARE(setup.models.screen(), StatisticsModels::Screen::sources);
        setup.fixture.drain();
    }

    void preparationMakesEveryScannedSourceReady()
    {
        Setup setup;
        // With the folder left out, one source remains beside the sample, and no statistics over
        // all sources are prepared. With the folder back there are two, and they are.
        setup.models.setSources(setup.sources(false));
        QSignalSpy ended(&setup.models, &StatisticsModels::preparationEnded);
        setup.models.prepare();
        // Preparation ends from the event loop, which this macro keeps running for up to 20
        // seconds. The spy's count adds up through the test: 1, 2, then 3.
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 20000);
        QVERIFY(setup.models.isCached(setup.lightroom));
        QVERIFY(setup.models.isCached(setup.sample));
        QVERIFY(!setup.models.isCached(std::nullopt));

        setup.models.setSources(setup.sources());
        // Raising the generation is enough to start preparing again; prepare() is not called a
        // second time.
        setup.models.setScanGeneration(2);
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 2, 20000);
        QVERIFY(setup.models.isCached(std::nullopt));
        QVERIFY(!setup.models.statisticsModel(std::nullopt, QString())->groups().empty());

        setup.models.setScanning(true);
        // During a scan the preparation ends within this call, so the count is compared without
        // waiting, and what was cached for the older generation no longer counts as cached.
        setup.models.setScanGeneration(3);
        QCOMPARE(ended.count(), 3);
        QVERIFY(!setup.models.isCached(setup.lightroom));
        setup.fixture.drain();
    }

    void liveSourcesRefreshTheShownModel()
    {
        Setup setup;
        setup.models.setSources(setup.sources());
        StatisticsModel* shown = setup.models.openStatistics(setup.lightroom, QStringLiteral("Lightroom"));
        shown->load();
        setup.fixture.drain();
        setup.models.setLiveSources({setup.lightroom});
        QVERIFY(shown->isPartial());
        // Read after the source went live, so that the comparison below measures the one step made
        // by liveCounterRose and nothing setLiveSources may have done.
        const int liveSerial = shown->liveSerial();
        setup.models.liveCounterRose();
        setup.fixture.drain();
        QCOMPARE(shown->liveSerial(), liveSerial + 1);
        // While its source is live, the shown model is not the one handed out for the same id,
        // unlike after a plain change of generation.
        QVERIFY(setup.models.statisticsModel(setup.lightroom, QString()) != shown);
        setup.fixture.drain();
    }

    void placeholderShowsTitleAndCounts()
    {
        Setup setup;
        setup.models.setSources(setup.sources());
        StatisticsModel* shown = setup.models.openStatistics(setup.folder, QStringLiteral("Trip 2019"));
        StatisticsPlaceholder placeholder;
        // The model is set before it has loaded, so the text read below must have followed the
        // load.
        placeholder.setModel(shown);
        shown->load();
        setup.fixture.drain();
        const QStringList lines = placeholder.text().split(QLatin1Char('\n'));
        QCOMPARE(lines[0], QStringLiteral("Trip 2019"));
        // The expected count is written with the default locale, so the check holds whichever
        // digit grouping the machine uses.
        QCOMPARE(lines[1], QLocale().toString(static_cast<qlonglong>(shown->photoCount())) + QStringLiteral(" photos"));
        QCOMPARE(lines[2], QStringLiteral("Brands"));
        // Title, count and statistic take three lines; a fourth means that at least one row was
        // counted.
        QVERIFY(lines.size() > 3);
    }
};

} // namespace corvel

// The class with Q_OBJECT stands in a .cpp file, so the .moc file has to be included below it for
// the test to link.
QTEST_MAIN(corvel::StatisticsModelsTest)
#include "StatisticsModelsTest.moc"
