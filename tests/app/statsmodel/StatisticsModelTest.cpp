/*
 * Checks the statistics model by comparing what it holds after a load with counts taken straight
 * from the store. A test adds synthetic or hand-made sources to its fixture, gets a model for one
 * source or for all of them, and calls `loaded` or `drain` before it reads results, since counting
 * runs in the background. State is read before the drain where the timing is what matters. The
 * model and the test share `fixture.defaults`, so a test can plant stored choices before the model
 * is made and read back what the model saved.
 */
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include "statistics/StatisticsWording.h"
#include "stats/DateRangeMemory.h"
#include "stats/Measure.h"
#include "stats/Statistics.h"
#include "statsmodel/StatisticsFixture.h"
#include "support/Patience.h"
#include "support/QueuedEvents.h"

namespace corvel {
namespace {

// Counts one statistic without a model, as the expected value. A chosen lens narrows the focal
// length chart alone, so it is dropped for the others; keeping it would make their expected counts
// too small. The dimension is asked for with the lens that is left, because the focal length chart
// may count by another dimension once a lens is set.
std::vector<GroupCount> direct(const Statistic& counted, const FilterSet& filters, MediaStore& store)
{
    FilterSet narrowed = filters;
    if (counted.id != "focalLengths") {
        narrowed.lens.reset();
    }
    return Statistics::groupCounts(counted.countedDimension(narrowed.lens), counted.measure, narrowed, store);
}

DateRange months(int firstYear, int firstMonth, int lastYear, int lastMonth)
{
    return DateRange{Month::of(firstYear, firstMonth), Month::of(lastYear, lastMonth)};
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in `_data` fills the table for the slot
// of the same name without that ending, which then runs once per row, so the two names must stay
// in step.
class StatisticsModelTest : public QObject {
    Q_OBJECT

private slots:
    void loadCountsWhatTheEngineCounts_data()
    {
        // `allSources` wins over `sampleOnly`: it passes no selection. With neither set, the first
        // synthetic source is selected.
        QTest::addColumn<bool>("allSources");
        QTest::addColumn<bool>("sampleOnly");
        QTest::newRow("one synthetic source") << false << false;
        QTest::newRow("all sources, sample left out") << true << false;
        QTest::newRow("the sample library") << false << true;
    }

    void loadCountsWhatTheEngineCounts()
    {
        QFETCH(bool, allSources);
        QFETCH(bool, sampleOnly);
        StatisticsFixture fixture;
        const std::int64_t first = fixture.addSynthetic(1, 1500);
        // Three sources are stored in each row, whichever is selected, so photos leaking in from
        // an unselected source would change the counts.
        const std::int64_t second = fixture.addSynthetic(2, 700);
        const std::int64_t sample = fixture.addSample();
        const std::optional<std::int64_t> selection
            = allSources ? std::nullopt : std::optional<std::int64_t>(sampleOnly ? sample : first);
        auto model = fixture.model(selection);
        // A model for all sources starts without ids in its filters. The load fills them in, which
        // is why they can be dereferenced further down.
        QVERIFY(allSources ? !model->filters().sourceIds.has_value() : model->filters().sourceIds.has_value());
        fixture.loaded(*model);

        // All sources means the two synthetic ones: the sample counts only when it is selected
        // itself.
        const std::set<std::int64_t> expectedIds
            = allSources ? std::set<std::int64_t>{first, second} : std::set<std::int64_t>{*selection};
        QCOMPARE(*model->filters().sourceIds, expectedIds);
        std::int64_t photos = 0;
        for (std::int64_t id : expectedIds) {
            photos += fixture.store->itemCount(id, MediaKind::photo);
        }
        QCOMPARE(model->photoCount(), photos);
        // No range is chosen, so the count in range equals the whole count and no counted range is
        // set.
        QCOMPARE(model->rangeCount(), photos);
        QVERIFY(!model->countedRange());
        for (const Statistic& counted : Statistic::all()) {
            QVERIFY2(model->groups().at(counted.id) == direct(counted, model->filters(), *fixture.store),
                counted.id.c_str());
        }
        // The model's lens list is the lenses statistic without the group for unknown lenses.
        // Erasing keeps the order, so the comparison also covers how the list is sorted.
        std::vector<GroupCount> lenses = direct(statistic("lenses"), model->filters(), *fixture.store);
        std::erase_if(lenses, [](const GroupCount& lens) { return lens.isUnknown; });
        QVERIFY(model->lenses() == lenses);
        QVERIFY(model->brandOrder() == Statistics::brandOrder(*fixture.store));
        // This counts the stored sources, sample included, and so is 3 whatever the selection.
        QCOMPARE(model->sourceCount(), std::int64_t{3});
        QVERIFY(model->staleForRange().empty());
        QVERIFY(!model->counting().fullLoadRunning());
    }

    // The serial tells how many loads were really started. Two calls in a row and a third after
    // the drain leave it at 1, yet both futures must finish, or whoever waits on the second would
    // wait for good.
    void secondLoadCountsNothing()
    {
        StatisticsFixture fixture;
        auto model = fixture.model(fixture.addSynthetic(3, 300));
        QFuture<void> first = model->load();
        QFuture<void> second = model->load();
        fixture.drain();
        QVERIFY(first.isFinished() && second.isFinished());
        QCOMPARE(model->serial(), 1);
        model->load();
        fixture.drain();
        QCOMPARE(model->serial(), 1);
    }

    void savedRangeIsLoadedAndFitted()
    {
        StatisticsFixture fixture;
        const std::int64_t id = fixture.addSynthetic(4, 2000);
        // Saved before the model is made, because the model already has the chosen range before
        // its first load.
        DateRangeMemory(fixture.defaults).save(DateRange{Month::of(1900, 1), Month::of(2015, 6)}, id);
        auto model = fixture.model(id);
        QCOMPARE(model->chosenRange(), std::optional(DateRange{Month::of(1900, 1), Month::of(2015, 6)}));
        // Fitting a range needs the histogram, so until the load the filters carry none.
        QVERIFY(!model->filters().dateRange);
        fixture.loaded(*model);
        // The chosen range keeps its start in 1900; the range used for filtering is cut to the
        // months the histogram covers.
        const std::optional<DateRange> fitted = model->chosenRange()->clamped(model->histogram());
        QVERIFY(fitted);
        QCOMPARE(model->filters().dateRange, fitted);
        QCOMPARE(model->countedRange(), fitted);
        QVERIFY(model->groups().at("brands") == direct(statistic("brands"), model->filters(), *fixture.store));
        // Strictly fewer, so that a range which was stored but not applied cannot pass.
        QVERIFY(model->rangeCount() < model->photoCount());
    }

    // `kind` is an index into the list of values in the test below, so rows and list must be
    // changed together.
    void storedChoicesOfTheWrongKindGiveTheDefaults_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("kind");
        QTest::newRow("style stored as a flag") << QStringLiteral("chartStyle.cameras") << 0;
        QTest::newRow("style of no kind") << QStringLiteral("chartStyle.cameras") << 1;
        QTest::newRow("style the statistic lacks") << QStringLiteral("chartStyle.years") << 2;
        QTest::newRow("split stored as a number") << QStringLiteral("split.cameras") << 3;
        QTest::newRow("split the statistic lacks") << QStringLiteral("split.cameras") << 4;
    }

    void storedChoicesOfTheWrongKindGiveTheDefaults()
    {
        QFETCH(QString, key);
        QFETCH(int, kind);
        StatisticsFixture fixture;
        // Kind 2 puts "pie" under the years statistic, a real style that years does not offer;
        // kind 4 does the same with the split "year" for cameras. The other kinds hold a wrong
        // type or a word that names no style.
        const std::vector<Defaults::Value> values{
            true, std::string("donut"), std::string("pie"), std::int64_t{7}, std::string("year")};
        fixture.defaults.set(key.toStdString(), values[static_cast<std::size_t>(kind)]);
        auto model = fixture.model(std::nullopt);
        for (const Statistic& shown : Statistic::all()) {
            QCOMPARE(model->storedChartStyle(shown), shown.defaultChart());
            QVERIFY(!model->split(shown));
        }
        // Falling back to the default leaves the stored value where it is.
        QVERIFY(fixture.defaults.value(key.toStdString()));
    }

    void chartStyleAndSplitChoices()
    {
        StatisticsFixture fixture;
        auto model = fixture.model(std::nullopt);
        const Statistic& cameras = statistic("cameras");
        model->setSelected(cameras);
        // Made after the selection, so the counts below cover style and split changes alone.
        FieldSpy revisions(*model, StatisticsField::revision);

        // Years cannot be drawn as a pie, so the call changes nothing and raises no revision.
        model->setChartStyle(ChartStyle::pie, statistic("years"));
        QCOMPARE(revisions.count(), 0);
        model->setChartStyle(ChartStyle::bar, cameras);
        QCOMPARE(revisions.count(), 1);
        QCOMPARE(fixture.defaults.text("chartStyle.cameras"), std::optional<std::string>("bar"));
        // Over time is kept apart from the drawn style: the bar chosen before it is remembered,
        // and the camera chart itself is still drawn as a bar.
        model->setChartStyle(ChartStyle::overTime, cameras);
        QCOMPARE(model->drawnBeforeOverTime().at("cameras"), ChartStyle::bar);
        QCOMPARE(model->drawnChartStyle(cameras), ChartStyle::bar);

        const Split lens = *Split::byId("lensName");
        model->setSplitListOpen(true);
        // Setting a split closes the list and stores the split's id. The chart style reads as bar,
        // while the state to be saved still says over time.
        model->setSplit(lens, cameras);
        QVERIFY(!model->splitListOpen());
        QCOMPARE(fixture.defaults.text("split.cameras"), std::optional<std::string>("lensName"));
        QCOMPARE(model->chartStyle(cameras), ChartStyle::bar);
        QCOMPARE(model->currentState().chartKind, std::optional(ChartStyle::overTime));
        // Neither of the next two calls may move the revision: the first repeats the split already
        // set, and the second asks for one that cameras do not take.
        const int revision = model->revision();
        model->setSplit(lens, cameras);
        model->setSplit(*Split::byId("brand"), cameras);
        QCOMPARE(model->revision(), revision);
        model->setSplit(std::nullopt, cameras);
        // Clearing the split removes its key instead of storing a blank choice.
        QVERIFY(!fixture.defaults.value("split.cameras"));
        QCOMPARE(model->revision(), revision + 1);
    }

    void selectingTheSameStatisticSignalsNothing()
    {
        StatisticsFixture fixture;
        auto model = fixture.model(std::nullopt);
        FieldSpy selected(*model, StatisticsField::selected);
        // A new model already has the first statistic selected, so choosing it again is no change.
        model->setSelected(Statistic::all().front());
        QCOMPARE(selected.count(), 0);
        model->setSelected(statistic("lenses"));
        QCOMPARE(selected.count(), 1);
    }

    // Before the first load there is no histogram to fit the range to. The view's range has to
    // wait as the chosen range until the load can cut it, and must not be lost on the way.
    void savedViewAppliedBeforeTheFirstLoadKeepsItsRange()
    {
        StatisticsFixture fixture;
        const std::int64_t id = fixture.addSynthetic(5, 2000);
        auto model = fixture.model(id);
        const DateRange range = months(2012, 1, 2016, 12);
        model->apply(SavedView::make("Early", "years", ChartStyle::bar, std::nullopt, range, std::nullopt));
        fixture.loaded(*model);
        QCOMPARE(model->selected().id, std::string("years"));
        QCOMPARE(model->chosenRange(), std::optional(range));
        QCOMPARE(model->filters().dateRange, range.clamped(model->histogram()));
        // Without this check, a missing filter would equal a range that clamps to nothing.
        QVERIFY(model->filters().dateRange);
        // The range is remembered as it was chosen, not as it was cut to the data, so it can be
        // fitted afresh when the photos change.
        QCOMPARE(DateRangeMemory(fixture.defaults).load(id), std::optional(range));
    }

    void savedViewApplies()
    {
        StatisticsFixture fixture;
        auto model = fixture.model(fixture.addSynthetic(6, 1500));
        fixture.loaded(*model);
        const std::string lens = model->lenses().front().key;
        model->apply(SavedView::make("Lens", "focalLengths", std::nullopt, std::nullopt, std::nullopt, lens));
        QCOMPARE(model->filters().lens, std::optional(lens));
        // A lens that the list does not hold is dropped, and the lens set by the view before it
        // goes too.
        model->apply(SavedView::make("Gone", "focalLengths", std::nullopt, std::nullopt, std::nullopt, "No such lens"));
        QVERIFY(!model->filters().lens);
        // A view naming an unknown statistic leaves the selection as it was.
        model->apply(SavedView::make("Nothing", "noSuchStatistic", ChartStyle::pie, std::nullopt, std::nullopt, {}));
        QCOMPARE(model->selected().id, std::string("focalLengths"));
        // Neither the model nor the next view has a range, so applying that view must not count as
        // a range move.
        const int generation = model->rangeGeneration();
        model->apply(SavedView::make("Split", "cameras", ChartStyle::pie, "country", std::nullopt, {}));
        QCOMPARE(model->rangeGeneration(), generation);
        // The current state carries no name, hence the blank one in the expected view.
        QCOMPARE(model->currentState(), SavedView::make({}, "cameras", ChartStyle::pie, "country", std::nullopt, {}));
        fixture.drain();
        QCOMPARE(model->splitCounted().at("cameras").split, std::string("country"));
    }

    // A range settled and then moved on at once, as by a run of keys right after the last settle:
    // the settled range's load, whether or not it has begun, never puts the live range back.
    void aLoadLeavesARangeMovedSinceItsSettleAlone_data()
    {
        QTest::addColumn<bool>("loadBegun");
        QTest::newRow("moved before the load begins") << false;
        QTest::newRow("moved while the load reads its sources") << true;
    }

    void aLoadLeavesARangeMovedSinceItsSettleAlone()
    {
        QFETCH(bool, loadBegun);
        StatisticsFixture fixture;
        auto model = fixture.model(fixture.addSynthetic(9, 2000));
        fixture.loaded(*model);
        // The two ranges overlap in 2015 and 2016 but differ at both ends, so the checks can tell
        // which one is live.
        const DateRange settled = months(2013, 1, 2016, 12);
        const DateRange moved = months(2015, 1, 2018, 12);
        // The second argument settles the range: it becomes the chosen one and is loaded. With
        // false, only the live range in the filters moves.
        model->setRange(settled, true);
        if (loadBegun) {
            // Delivering the posted events starts the load without finishing it, so the move below
            // falls in the middle of it.
            QVERIFY(test::deliverPosted() > 0);
            QVERIFY(model->counting().fullLoadRunning());
        }
        model->setRange(moved, false);
        fixture.drain();
        QCOMPARE(model->filters().dateRange, moved.clamped(model->histogram()));
        // The move was not settled, so the chosen range stays at 2013 to 2016 while the filters
        // hold 2015 to 2018.
        QCOMPARE(model->chosenRange(), std::optional(settled));

        model->setRange(moved, true);
        fixture.drain();
        QCOMPARE(model->countedRange(), moved.clamped(model->histogram()));
        QVERIFY(!model->counting().fullLoadRunning());
    }

    // A lens recount belongs to the range it was started for. When the range moves before the
    // result arrives, the result is thrown away: the groups stay as they were and the statistic is
    // marked stale.
    void lensRecountForAnOlderRangeIsDropped()
    {
        StatisticsFixture fixture;
        auto model = fixture.model(fixture.addSynthetic(7, 2000));
        fixture.loaded(*model);
        const std::vector<GroupCount> before = model->groups().at("focalLengths");
        model->setLens(model->lenses().front().key);
        model->setRange(months(2015, 1, 2018, 12), false);
        fixture.drain();
        QVERIFY(model->groups().at("focalLengths") == before);
        QVERIFY(model->staleForRange().contains("focalLengths"));

        // Settling on no range brings the counts up to date again, so the next lens recount has
        // nothing to overtake it.
        model->setRange(std::nullopt, true);
        fixture.drain();
        model->setLens(model->lenses().back().key);
        fixture.drain();
        // With a lens chosen, the chart counts by the focal length itself, and the crop factor of
        // that lens is known.
        QCOMPARE(model->countedBy().at("focalLengths"), std::string("focalLength"));
        QVERIFY(
            model->groups().at("focalLengths") == direct(statistic("focalLengths"), model->filters(), *fixture.store));
        QVERIFY(model->lensCropFactor());
    }

    void loadDroppedByARangeMoveClearsItsRunningFlag()
    {
        StatisticsFixture fixture;
        // One thread makes the order certain: a task that blocks it keeps back whatever is queued
        // after it.
        fixture.counting.setMaxThreadCount(1);
        auto model = fixture.model(fixture.addSynthetic(8, 2000));
        fixture.loaded(*model);
        model->setOnScreen(true);
        fixture.drain();

        // `holding` tells the test that the thread is taken, and `hold` keeps it taken until
        // released. Both start at zero and are used by reference, so the task must end before this
        // test does.
        QSemaphore hold;
        QSemaphore holding;
        model->fullLoad(false);
        fixture.counting.start([&] {
            holding.release();
            hold.acquire();
        });
        // The hold starts once the load's source ids are read; handling them queues the quick pass
        // behind the hold.
        QVERIFY(test::waitFor([&] { return holding.available() > 0; }));
        QVERIFY(test::deliverQueued());
        // The quick pass is still waiting behind the hold, so this move makes the load out of date
        // before it has counted.
        model->setRange(months(2015, 1, 2018, 12), false);
        // Released before the drain, as the only counting thread is blocked until then.
        hold.release();
        fixture.drain();
        QVERIFY(!model->counting().fullLoadRunning());
        model->setRange(months(2015, 1, 2018, 12), true);
        fixture.drain();
        // Settling the same range must lead on to the counts made ahead, which a running flag left
        // over from the dropped load could hold up.
        QVERIFY(!model->counting().ahead().empty() || model->counting().aheadOverTime());
    }

    // A row without a message has photos with a camera brand, so the check for an empty chart is
    // skipped.
    void oddStoresLoadWithoutTrouble_data()
    {
        QTest::addColumn<int>("store");
        QTest::addColumn<QString>("message");
        QTest::newRow("no items") << 0 << QStringLiteral("None of these photos records a camera brand.");
        QTest::newRow("only undated") << 1 << QString();
        QTest::newRow("only videos") << 2 << QStringLiteral("None of these photos records a camera brand.");
        QTest::newRow("every field absent") << 3 << QStringLiteral("None of these photos records a camera brand.");
        QTest::newRow("5,000 lenses") << 4 << QString();
        QTest::newRow("years 1975 to 2099") << 5 << QString();
        QTest::newRow("no source at all") << 6
                                          << QStringLiteral("No source yet. Add a Lightroom library, Apple Photos "
                                                            "or a folder on the sources screen.");
    }

    void oddStoresLoadWithoutTrouble()
    {
        QFETCH(int, store);
        QFETCH(QString, message);
        StatisticsFixture fixture;
        std::vector<MediaItem> items;
        for (int i = 0; i < (store == 4 ? 5000 : 200); ++i) {
            MediaItem item("item-" + std::to_string(i), store == 2 ? MediaKind::video : MediaKind::photo);
            // These three stores get a camera. The first of them gets no date, which makes its
            // photos undated.
            if (store == 1 || store == 4 || store == 5) {
                item.makeRaw = "Canon";
                item.modelRaw = "Canon EOS R5";
                item.focalLength = 50;
            }
            if (store == 4) {
                item.lens = "Lens number " + std::to_string(i);
                item.captureDate = "2020-05-01T10:00:00";
            }
            if (store == 5) {
                // The years run from 1975 for item 0 to 2099 for item 124, then start over, so the
                // 200 items cover the whole span and 75 of the years twice.
                item.captureDate = std::to_string(1975 + i % 125) + "-06-01T10:00:00";
            }
            items.push_back(std::move(item));
        }
        // A source without items and no source at all are different cases with different messages,
        // so the first still adds its source.
        if (store != 6) {
            fixture.addItems("folder", "odd", store == 0 ? std::vector<MediaItem>{} : items);
        }
        auto model = fixture.model(std::nullopt);
        fixture.loaded(*model);
        for (const Statistic& shown : Statistic::all()) {
            const auto summary = model->summary(shown);
            QVERIFY2(summary, shown.id.c_str());
            // Rows are capped at 60 even with 5,000 lenses, while the model's own lens list,
            // checked below, is not cut.
            QVERIFY(summary->summary.listRows.size() <= 60);
        }
        const auto brands = model->summary(statistic("brands"));
        if (!message.isEmpty()) {
            QCOMPARE(
                QString::fromStdString(StatisticsWording::emptyMessage(*model, statistic("brands"), brands->summary)),
                message);
            QVERIFY(!model->shareCard());
        }
        if (store == 4) {
            QCOMPARE(model->lenses().size(), std::size_t{5000});
        }
        // Of the stores built here, only the one with years from 1975 has photos in 1990; for the
        // rest the range matches nothing. No result is compared after this point: the steps just
        // have to finish.
        model->setRange(months(1990, 1, 1990, 12), true);
        fixture.drain();
        model->setSelected(statistic("years"));
        fixture.drain();
    }
};

} // namespace corvel

QTEST_MAIN(corvel::StatisticsModelTest)
#include "StatisticsModelTest.moc"
