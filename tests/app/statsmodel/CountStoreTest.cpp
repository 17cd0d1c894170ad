/*
 * Tests CountStore by itself, with hand-made counts and no model, thread pool or database. Updates
 * are built by the CountUpdate factories and handed to apply(), which changes the store and
 * returns the fields that changed. The tests start from the same filled store and cover which
 * split counts survive an update, when a change is reported, and how a moved range leaves counts
 * stale until a recount for that range lands.
 */
#include <QTest>

#include "statsmodel/CountStore.h"

namespace corvel {
namespace {

SplitCounted splitBy(const std::string& split)
{
    return SplitCounted{split, "brand", {}, {}};
}

Counted brands(double canon)
{
    return Counted{{GroupCount{"Canon", canon, false}}, "brand"};
}

/// A store holding brand counts split by lens, drawn over time.
CountStore storeWithBrandsCounted()
{
    CountStore store(10, FilterSet{});
    // The lens split and over time are both chosen, so the recount keeps its split counts and its
    // over-time table; the tests then watch them stay or go.
    CountUpdate::Choices choices{std::string("lens"), true};
    RecountedCounts counted{brands(4), 4, splitBy("lens"), OverTimeCounted{"brand", "year", {}, {}}};
    store.apply(CountUpdate::recounted(counted, "brands", choices, std::nullopt));
    return store;
}

} // namespace

class CountStoreTest : public QObject {
    Q_OBJECT

private slots:
    void splitCountsLandOnlyForTheSplitStoredNow_data()
    {
        QTest::addColumn<std::optional<std::string>>("counted");
        QTest::addColumn<std::optional<std::string>>("stored");
        QTest::addColumn<std::optional<std::string>>("quickKeeps");
        QTest::addColumn<std::optional<std::string>>("recountKeeps");
        const std::optional<std::string> none;
        const std::optional<std::string> lens("lens");
        const std::optional<std::string> camera("camera");
        // The first pass leaves the counts on hand alone when it counted another split; a recount
        // always stands for the statistic now, so its split counts go unless they are of the split stored.
        QTest::newRow("the stored split") << lens << lens << lens << lens;
        QTest::newRow("another split") << camera << lens << lens << none;
        QTest::newRow("a split no longer stored") << lens << none << lens << none;
        // Counted and stored agree on none, so the first pass replaces the lens counts on hand
        // with nothing. In the next row they differ, none against lens, so the first pass leaves
        // the lens counts alone.
        QTest::newRow("no split, none stored") << none << none << none << none;
        QTest::newRow("no split counted, one stored") << none << lens << lens << none;
    }

    void splitCountsLandOnlyForTheSplitStoredNow()
    {
        QFETCH(std::optional<std::string>, counted);
        QFETCH(std::optional<std::string>, stored);
        QFETCH(std::optional<std::string>, quickKeeps);
        QFETCH(std::optional<std::string>, recountKeeps);
        const std::optional<SplitCounted> split = counted ? std::optional(splitBy(*counted)) : std::nullopt;
        const CountUpdate::Choices choices{stored, false};
        auto splitOf = [](const CountStore& store) -> std::optional<std::string> {
            const auto found = store.splitCounted().find("brands");
            return found == store.splitCounted().end() ? std::nullopt : std::optional(found->second.split);
        };

        // Each kind of update gets a store of its own, since apply() changes it and both must
        // start from the lens counts.
        CountStore afterQuick = storeWithBrandsCounted();
        QuickCounts quick;
        quick.counted = brands(5);
        quick.split = split;
        afterQuick.apply(CountUpdate::quick(quick, std::nullopt, "brands", choices, false));
        QCOMPARE(splitOf(afterQuick), quickKeeps);

        CountStore afterRecount = storeWithBrandsCounted();
        afterRecount.apply(CountUpdate::recounted(RecountedCounts{brands(5), 5, split, {}}, "brands", choices, {}));
        QCOMPARE(splitOf(afterRecount), recountKeeps);
        // Not drawn over time: the table goes with either.
        QVERIFY(!afterQuick.overTimeCounted().contains("brands"));
        QVERIFY(!afterRecount.overTimeCounted().contains("brands"));
    }

    void aWholeValueChangesOnlyWhenItDiffersAndAnEntryAlways()
    {
        CountStore store = storeWithBrandsCounted();
        LoadedCounts loaded;
        loaded.groups = store.groups();
        loaded.countedBy = store.countedBy();
        loaded.splits = store.splitCounted();
        loaded.overTimes = store.overTimeCounted();
        // The photo count equals the 10 the store was made with and the maps are its own, so the
        // range count of 7 is the only difference. Applying the same again changes nothing.
        loaded.photoCount = 10;
        loaded.rangeCount = 7;
        QCOMPARE(store.apply(CountUpdate::loaded(loaded, false, false)), StatisticsFields(StatisticsField::rangeCount));
        QCOMPARE(store.apply(CountUpdate::loaded(loaded, false, false)), StatisticsFields());

        // These counts equal the stored ones, brands(4) included, yet three fields are reported:
        // an update of a single entry does so even when nothing differs.
        const StatisticsFields again
            = store.apply(CountUpdate::overTime("brands", brands(4), store.overTimeCounted().at("brands")));
        QCOMPARE(again, StatisticsField::groups | StatisticsField::countedBy | StatisticsField::overTimeCounted);
    }

    void aMovedRangeMakesEveryStatisticStaleUntilItsCountsLand()
    {
        CountStore store = storeWithBrandsCounted();
        const DateRange range{Month::of(2019, 1), std::nullopt};
        const StatisticsFields moved = store.setRange(range);
        QVERIFY(moved.testFlag(StatisticsField::filters));
        QVERIFY(store.staleForRange().contains("brands"));
        QCOMPARE(store.setRange(range), StatisticsFields());

        // The update carries the range it was counted for, which clears the stale mark and becomes
        // countedRange(); its second value, 2, becomes the range count.
        store.apply(CountUpdate::recounted(RecountedCounts{brands(2), 2, {}, {}}, "brands", {}, range));
        QVERIFY(!store.staleForRange().contains("brands"));
        QCOMPARE(store.countedRange(), std::optional(range));
        QCOMPARE(store.rangeCount(), std::int64_t(2));

        // Without a range the range count falls back to the photo count at once, with no recount
        // needed.
        store.setRange(std::nullopt);
        QCOMPARE(store.rangeCount(), store.photoCount());
        QCOMPARE(store.countedRange(), std::nullopt);
    }
};

} // namespace corvel

QTEST_MAIN(corvel::CountStoreTest)
#include "CountStoreTest.moc"
