/*
 * Drives a statistics model through range changes and live refreshes and checks what it recounts,
 * what it puts off and what it discards. A fixture owned by each test supplies the store, the
 * defaults and a clock that moves on by advance, so throttle intervals are reached without
 * sleeping through them. Work started on the model is finished by drain, which has to come before
 * its counts are read. Expected groups come from a second count made straight from the store with
 * the model's own filters.
 */
#include <QSignalSpy>
#include <QTest>

#include "stats/DateRangeMemory.h"
#include "stats/Statistics.h"
#include "stats/StatisticsCounting.h"
#include "statsmodel/StatisticsFixture.h"
#include "support/Patience.h"

namespace corvel {
namespace {

using std::chrono::milliseconds;

// Whole years with both ends included: years(2010, 2020) runs from January 2010 to December 2020,
// 132 months.
DateRange years(int first, int last)
{
    return DateRange{Month::of(first, 1), Month::of(last, 12)};
}

// Counts without the model, as the yardstick for its groups. The lens is cleared on a copy, so the
// caller's filters stay as they are and the groups span every lens.
std::vector<GroupCount> direct(const Statistic& counted, const FilterSet& filters, MediaStore& store)
{
    FilterSet narrowed = filters;
    narrowed.lens.reset();
    return Statistics::groupCounts(counted.countedDimension(std::nullopt), counted.measure, narrowed, store);
}

} // namespace

class StatisticsRefreshTest : public QObject {
    Q_OBJECT

private slots:
    void draggingRecountsAtMostEveryTenthOfASecond()
    {
        StatisticsFixture fixture;
        auto model = fixture.model(fixture.addSynthetic(1, 3000));
        fixture.loaded(*model);
        // Attached after the first load, so that only recounts caused by the test are counted.
        FieldSpy recounts(*model, StatisticsField::liveSerial);

        model->setRange(years(2010, 2020), false);
        fixture.drain();
        QCOMPARE(recounts.count(), 1);
        QVERIFY(model->counting().dragging());
        fixture.advance(milliseconds(30));
        // 30 ms after the first count is still inside the throttle's interval, so this change
        // waits. The next one joins it: three changes give two recounts.
        model->setRange(years(2012, 2020), false);
        QVERIFY(model->counting().rangeTrailingWaits());
        model->setRange(years(2014, 2020), false);
        CORVEL_TRY_VERIFY(!model->counting().rangeTrailingWaits());
        fixture.drain();
        QCOMPARE(recounts.count(), 2);
        QCOMPARE(model->counting().rangeThrottle().lastRefresh, std::optional(fixture.now));
        QVERIFY(model->groups().at("brands") == direct(statistic("brands"), model->filters(), *fixture.store));
        // The trailing count uses the range in force when it runs, from 2014 on, not the one from
        // 2012 that made it wait.
        QCOMPARE(model->countedRange(), model->filters().dateRange);
        QVERIFY(!model->staleForRange().contains("brands"));
        // A drag recounts brands but leaves cameras stale; settling brings the rest up to date, as
        // the next test checks.
        QVERIFY(model->staleForRange().contains("cameras"));
    }

    void settlingRemembersTheRangeAndLoadsEverything()
    {
        StatisticsFixture fixture;
        const std::int64_t id = fixture.addSynthetic(2, 3000);
        auto model = fixture.model(id);
        fixture.loaded(*model);
        const std::vector<std::string> brandOrder = model->brandOrder();
        model->setRange(years(2010, 2020), false);
        fixture.advance(milliseconds(10));
        model->setRange(years(2011, 2020), false);
        QVERIFY(model->counting().rangeTrailingWaits());
        // The range is the same as in the waiting change; only the settled flag differs. It must
        // still end the drag and cancel the trailing count.
        model->setRange(years(2011, 2020), true);
        QVERIFY(!model->counting().rangeTrailingWaits());
        QVERIFY(!model->counting().dragging());
        fixture.drain();
        // The model keeps the range cut to the months of the histogram, so the expected value is
        // cut the same way.
        const DateRange settled = *years(2011, 2020).clamped(model->histogram());
        QCOMPARE(model->chosenRange(), std::optional(settled));
        // A new memory over the same defaults reads what was stored, not what the model holds.
        QCOMPARE(DateRangeMemory(fixture.defaults).load(id), std::optional(settled));
        QVERIFY(model->staleForRange().empty());
        for (const Statistic& counted : Statistic::all()) {
            // Statistics that fill year gaps are not compared with the direct count; for them only
            // the empty stale set above speaks.
            if (!counted.fillsYearGaps) {
                QVERIFY(model->groups().at(counted.id) == direct(counted, model->filters(), *fixture.store));
            }
        }
        QVERIFY(model->brandOrder() == brandOrder);

        model->setRange(std::nullopt, true);
        // Read before drain: clearing the range has to take effect within setRange itself, in the
        // count, the counted range and the stored choice.
        QCOMPARE(model->rangeCount(), model->photoCount());
        QVERIFY(!model->countedRange());
        QVERIFY(!DateRangeMemory(fixture.defaults).load(id));
        fixture.drain();
    }

    void aRangeOverTheWholeHistogramIsAllTime()
    {
        StatisticsFixture fixture;
        auto model = fixture.model(fixture.addSample());
        fixture.loaded(*model);
        const int generation = model->rangeGeneration();
        model->setRange(DateRange{model->histogram().start, model->histogram().end}, false);
        // An unchanged generation shows that the full span was taken as no range at all, not as a
        // new one.
        QCOMPARE(model->rangeGeneration(), generation);
        QVERIFY(!model->filters().dateRange);
        fixture.drain();
    }

    void yearsCountByMonthWithinTwoYears_data()
    {
        QTest::addColumn<int>("months");
        QTest::addColumn<QString>("countedBy");
        // The two rows sit on either side of the limit: 24 months are still counted by month, 25
        // by year.
        QTest::newRow("24 months") << 24 << QStringLiteral("month");
        QTest::newRow("25 months") << 25 << QStringLiteral("year");
    }

    void yearsCountByMonthWithinTwoYears()
    {
        QFETCH(int, months);
        QFETCH(QString, countedBy);
        StatisticsFixture fixture;
        auto model = fixture.model(fixture.addSample());
        fixture.loaded(*model);
        model->setSelected(statistic("years"));
        const Month last = *model->histogram().end;
        // Both end months count, hence the minus one: 24 months ending in December 2020 start in
        // January 2019.
        model->setRange(DateRange{last.advanced(-(months - 1)), last}, true);
        fixture.drain();
        QCOMPARE(QString::fromStdString(model->countedBy().at("years")), countedBy);
        QCOMPARE(model->shownStatistic(statistic("years")).headline == "Month", countedBy == QStringLiteral("month"));
    }

    void liveRefreshesFollowTheThrottle()
    {
        StatisticsFixture fixture;
        auto model = fixture.model(fixture.addSynthetic(3, 500));
        fixture.loaded(*model);
        FieldSpy refreshes(*model, StatisticsField::liveSerial);
        const auto started = fixture.now;
        model->scheduleLiveRefresh();
        fixture.drain();
        QCOMPARE(refreshes.count(), 1);
        // Still inside the live throttle's interval, so the next request is put off.
        fixture.advance(milliseconds(1980));
        model->scheduleLiveRefresh();
        QVERIFY(model->counting().trailingWaits());
        model->scheduleLiveRefresh();
        // A request that waits leaves the time of the last refresh alone, and a second one adds no
        // further refresh.
        QCOMPARE(model->counting().throttle().lastRefresh, std::optional(started));
        CORVEL_TRY_VERIFY(!model->counting().trailingWaits());
        fixture.drain();
        QCOMPARE(refreshes.count(), 2);
        QCOMPARE(model->counting().throttle().lastRefresh, std::optional(fixture.now));

        fixture.advance(milliseconds(100));
        model->scheduleLiveRefresh();
        QVERIFY(model->counting().trailingWaits());
        // A full refresh takes over from the waiting live one, so the live serial stays at two
        // changes.
        model->refresh();
        QVERIFY(!model->counting().trailingWaits());
        fixture.drain();
        QCOMPARE(refreshes.count(), 2);
    }

    void liveRefreshFollowsAGrowingScan()
    {
        StatisticsFixture fixture;
        const std::int64_t id = fixture.addSynthetic(4, 400);
        auto model = fixture.model(id);
        fixture.loaded(*model);
        const std::int64_t before = model->photoCount();
        SyntheticSource more(44, 600);
        std::vector<MediaItem> added;
        for (std::int64_t i = 0; i < more.count(); ++i) {
            MediaItem item = more.item(i);
            // The prefix keeps these identifiers apart from those already stored, since the photo
            // count has to grow.
            item.sourceItemId = "more-" + std::to_string(i);
            added.push_back(std::move(item));
        }
        fixture.store->replaceItems(added, id);
        model->setPartial(true);
        model->scheduleLiveRefresh();
        fixture.drain();
        QVERIFY(model->photoCount() > before);
        QCOMPARE(model->photoCount(), fixture.store->itemCount(id, MediaKind::photo));
        QVERIFY(model->groups().at("brands") == direct(statistic("brands"), model->filters(), *fixture.store));
    }

    void lateLiveRefreshIsDropped()
    {
        StatisticsFixture fixture;
        auto model = fixture.model(std::nullopt);
        fixture.addSynthetic(5, 300);
        fixture.loaded(*model);
        const std::set<std::int64_t> ids = *model->filters().sourceIds;
        // Arrives after the load, so the model's filters don't name this source until a live
        // refresh is accepted.
        fixture.addSynthetic(6, 300);
        model->liveRefresh();
        // Changing the lens before drain makes the live refresh under way outdated; its result,
        // with both sources, must not reach the filters.
        model->setLens(model->lenses().front().key);
        fixture.drain();
        QVERIFY(*model->filters().sourceIds == ids);
        // With nothing changing meanwhile, the same call is accepted and the filters name both
        // sources.
        model->liveRefresh();
        fixture.drain();
        QCOMPARE(model->filters().sourceIds->size(), std::size_t{2});
    }

    void liveRefreshOfAnEmptyModelLoadsIt()
    {
        StatisticsFixture fixture;
        auto model = fixture.model(fixture.addSynthetic(7, 300));
        model->liveRefresh();
        fixture.drain();
        // With nothing loaded yet, a live refresh becomes the first full load: the serial moves to
        // 1 and the live serial stays at 0.
        QCOMPARE(model->liveSerial(), 0);
        QCOMPARE(model->serial(), 1);
        QVERIFY(!model->groups().empty());
    }
};

} // namespace corvel

QTEST_MAIN(corvel::StatisticsRefreshTest)
#include "StatisticsRefreshTest.moc"
