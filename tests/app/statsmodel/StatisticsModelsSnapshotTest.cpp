/*
 * Checks that a model from StatisticsModels, which can count from a snapshot of the store, ends up
 * with the same results as a fixture model that counts by SQL. The comparison is made after the
 * first load, after a range change and after a rescan. While a source is live there is no
 * snapshot, and the shown model must then follow the store directly.
 */
#include <QTest>

#include "stats/Statistics.h"
#include "statsmodel/StatisticsFixture.h"
#include "statsmodel/StatisticsModels.h"

namespace corvel {

class StatisticsModelsSnapshotTest : public QObject {
    Q_OBJECT

private:
    // The photo count is read once, at the time of the call, and does not follow later imports.
    static StatisticsModels::Source folder(const MediaStore& store, std::int64_t source)
    {
        return {"folder-1", SourceKind::folder, "/p/Trips", SourceRecordId{source}, "Trips",
            store.itemCount(source, MediaKind::photo)};
    }

    // A model counting by SQL only, loaded, to hold the counts of another model against.
    static void expectSameCounts(StatisticsModel& counted, StatisticsModel& bySql)
    {
        // A failed QCOMPARE returns from this helper only: the calling test is marked as failed
        // but runs on.
        QCOMPARE(counted.groups(), bySql.groups());
        QCOMPARE(counted.countedBy(), bySql.countedBy());
        QCOMPARE(counted.histogram(), bySql.histogram());
        QCOMPARE(counted.photoCount(), bySql.photoCount());
        QCOMPARE(counted.rangeCount(), bySql.rangeCount());
        QCOMPARE(counted.lenses(), bySql.lenses());
        QCOMPARE(counted.lensBrands(), bySql.lensBrands());
        QCOMPARE(counted.brandOrder(), bySql.brandOrder());
    }

private slots:
    void modelsCountFromTheSnapshotAsBySql()
    {
        StatisticsFixture fixture;
        const std::int64_t source = fixture.addSynthetic(4, 600);
        StatisticsModels models(*fixture.store, fixture.defaults, fixture.environment());
        models.setSources({folder(*fixture.store, source)});
        StatisticsModel* shown = models.openStatistics(SourceRecordId{source});
        fixture.loaded(*shown);
        // Without a snapshot both models might count by SQL, and their agreement would prove
        // nothing.
        QVERIFY(models.snapshot().isMade());
        auto bySql = fixture.model(source);
        fixture.loaded(*bySql);
        expectSameCounts(*shown, *bySql);

        // The range lies inside the data: for an end in December 2020 it would run from June 2018
        // to June 2020.
        const Month end = *shown->histogram().end;
        for (StatisticsModel* model : {shown, bySql.get()}) {
            model->setRange(DateRange{end.advanced(-30), end.advanced(-6)}, true);
        }
        fixture.drain();
        expectSameCounts(*shown, *bySql);
    }

    void countsFollowTheStoreAcrossGenerationsAndLiveScans()
    {
        StatisticsFixture fixture;
        const std::int64_t source = fixture.addSynthetic(5, 300);
        StatisticsModels models(*fixture.store, fixture.defaults, fixture.environment());
        models.setSources({folder(*fixture.store, source)});
        StatisticsModel* shown = models.openStatistics(SourceRecordId{source});
        fixture.loaded(*shown);

        // A rescan replaced the items and raised the generation: the reload counts the new ones.
        SyntheticSource rescanned(6, 500, "synthetic-5");
        fixture.store->importSource(rescanned);
        // The raised generation is what tells the models that the stored data is new.
        models.setScanGeneration(1);
        fixture.drain();
        // Made after the rescan, so its first load already reads the new items.
        auto bySql = fixture.model(source);
        fixture.loaded(*bySql);
        expectSameCounts(*shown, *bySql);

        // A first scan adds items while the screen shows: the live refresh counts them at once.
        models.setLiveSources({SourceRecordId{source}});
        // The snapshot is given up while a source is live, as the items in the store keep
        // changing.
        QVERIFY(!models.snapshot().isMade());
        SyntheticSource grown(7, 800, "synthetic-5");
        fixture.store->importSource(grown);
        fixture.advance(std::chrono::seconds(3));
        models.liveCounterRose();
        fixture.drain();
        QCOMPARE(shown->photoCount(), fixture.store->itemCount(source, MediaKind::photo));
        // These filters are written out instead of taken from the model, so a wrong filter in the
        // model would show as a difference.
        const FilterSet photos{std::set<std::int64_t>{source}, {MediaKind::photo}, std::nullopt, std::nullopt};
        QCOMPARE(shown->groups().at("brands"),
            Statistics::groupCounts(Dimension::brand(), Measure::itemCount(), photos, *fixture.store));
    }
};

} // namespace corvel

QTEST_MAIN(corvel::StatisticsModelsSnapshotTest)
#include "StatisticsModelsSnapshotTest.moc"
