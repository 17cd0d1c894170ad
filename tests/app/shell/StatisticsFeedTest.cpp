/*
 * Scans small folders of JPEGs with a library from the harness and watches what a StatisticsFeed
 * carries over to the StatisticsModels. One test has the feed in place before the first scan and
 * expects that scan to open a model; the other builds it after the first scan and follows a
 * rescan. The feed is given the library, its photos and the models when it is built, and the tests
 * make no further call on it.
 */
#include <QTest>

#include "readers/FolderSource.h"
#include "shell/StatisticsFeed.h"
#include "statsmodel/StatisticsModel.h"
#include "statsmodel/StatisticsModels.h"
#include "support/AppTest.h"
#include "support/LibraryHarness.h"
#include "support/Patience.h"

namespace corvel {

using namespace test;

/// The feed alone, with no window: what the models learn from the library they learn through it.
class StatisticsFeedTest : public test::AppTest {
    Q_OBJECT

private slots:
    void aFirstScanOpensTheFoldersStatistics()
    {
        LibraryHarness harness;
        const std::filesystem::path folder = harness.jpegFolder("Trip", 2);
        auto library = harness.make();
        StatisticsModels models(library->store(), library->choices(), StatisticsModel::environment(harness.pools()));
        // Declared after the library and the models it is given, so it is destroyed before them.
        StatisticsFeed feed(*library, library.photos(), models);
        StatisticsModel* opened = nullptr;
        // Connected before the folder is added, so that the request cannot go by unheard.
        connect(&models, &StatisticsModels::statisticsRequested, this, [&](StatisticsModel* model) { opened = model; });

        library->addFolderSource(folder);
        QVERIFY(waitFor([&] { return opened != nullptr; }));
        const std::int64_t recordId = library->source(FolderSource::locationOf(folder))->record->id;
        QCOMPARE(opened->selection(), SourceSelection(SourceRecordId{recordId}));
        QVERIFY(LibraryHarness::waitIdle(*library));
        // An idle library does not prove that the model has heard of it yet, so the model's own
        // flag is waited for.
        QVERIFY(waitFor([&] { return !opened->scanInProgress(); }));
    }

    void theShownStatisticsHearOfARescanWhileItRuns()
    {
        LibraryHarness harness;
        const std::filesystem::path folder = harness.jpegFolder("Trip", 2);
        auto library = harness.make();
        library->addFolderSource(folder);
        // The first scan ends before the feed exists, so a scan the model reports later can only
        // be the rescan.
        QVERIFY(LibraryHarness::waitIdle(*library));
        StatisticsModels models(library->store(), library->choices(), StatisticsModel::environment(harness.pools()));
        StatisticsFeed feed(*library, library.photos(), models);
        const std::int64_t recordId = library->source(FolderSource::locationOf(folder))->record->id;
        StatisticsModel* shown = models.openStatistics(SourceRecordId{recordId});
        QVERIFY(!shown->scanInProgress());
        bool sawScan = false;
        // The scan may be over by the time the test looks, so one sighting during any change is
        // kept in sawScan.
        connect(shown, &StatisticsModel::changed, this, [&] { sawScan = sawScan || shown->scanInProgress(); });

        library->scan(FolderSource::locationOf(folder));
        QVERIFY(LibraryHarness::waitIdle(*library));
        QVERIFY(sawScan);
        QVERIFY(waitFor([&] { return !shown->scanInProgress(); }));
    }
};

} // namespace corvel

QTEST_MAIN(corvel::StatisticsFeedTest)
#include "StatisticsFeedTest.moc"
