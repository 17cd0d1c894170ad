/*
 * Holds two ways of counting to the same rows: from a CountingSnapshot and by SQL. The fixture
 * imports two synthetic sources, and a comparison builds two requests that differ only in their
 * snapshot, counts both and sorts the split and over-time rows before comparing. A load is counted
 * in a quick pass and then in full. Further cases cover the live count, the recount and the lens
 * count, and what comes back when the store fails.
 */
#include "stats/StatisticsCounting.h"
#include "StatsStore.h"
#include "SyntheticSource.h"
#include "stats/Split.h"

#include <gtest/gtest.h>

namespace corvel {
namespace {

using test::StatsStore;

// The lookup result is dereferenced unchecked, so the id must be one that Statistic::byId knows.
const Statistic& statistic(std::string_view id)
{
    return *Statistic::byId(id);
}

// Split and over-time rows in one order: the snapshot hands them back in no particular one.
void sortRows(SplitCounted& split)
{
    split.counts = test::sortedRows(std::move(split.counts));
}

void sortRows(OverTimeCounted& table)
{
    table.counts = test::sortedRows(std::move(table.counts));
}

// Sorts its own copy, so the caller's counts keep their order. The split and the over-time table
// are both optional, and an absent one stays absent.
template <typename Counts> Counts sorted(Counts counts)
{
    if (counts.split) {
        sortRows(*counts.split);
    }
    if (counts.overTime) {
        sortRows(*counts.overTime);
    }
    return counts;
}

// A full load carries several splits and several over-time tables, so the rows are sorted inside
// each of them.
LoadedCounts sorted(LoadedCounts loaded)
{
    for (auto& [id, split] : loaded.splits) {
        sortRows(split);
    }
    for (auto& [id, table] : loaded.overTimes) {
        sortRows(table);
    }
    return loaded;
}

// What a screen's load asks for, narrowed as each case says.
struct LoadCase {
    std::string name;
    std::string selected;
    std::optional<DateRange> range;
    std::optional<std::string> lens;
};

class StatisticsCountingTest : public ::testing::Test {
protected:
    StatisticsCountingTest()
    {
        SyntheticSource first(11, 150, "synthetic-11");
        SyntheticSource second(12, 100, "synthetic-12");
        // The ids are taken from the import result rather than assumed; the filters below are
        // built on them.
        m_first = m_stats.store().importSource(first).sourceId;
        m_second = m_stats.store().importSource(second).sourceId;
    }

    MediaStore& store() { return m_stats.store(); }

    // A lens that the first source's photos carry.
    std::string someLens()
    {
        const std::vector<GroupCount> lenses = StatisticsReader(store()).groupCounts(
            Dimension::lensName(), Measure::itemCount(), FilterSet{std::nullopt, {MediaKind::photo}, {}, {}});
        // The group of items without a known lens is passed over, since its key is no lens name to
        // filter by.
        const auto known
            = std::find_if(lenses.begin(), lenses.end(), [](const GroupCount& lens) { return !lens.isUnknown; });
        return known->key;
    }

    // Two calls with the same load case give requests that differ only in the snapshot. A
    // default-constructed snapshot makes the counting go by SQL.
    StatisticsCounting::LoadRequest request(const LoadCase& load, CountingSnapshot snapshot)
    {
        StatisticsCounting::LoadRequest request;
        request.store = &store();
        request.snapshot = std::move(snapshot);
        request.filters.mediaKinds = {MediaKind::photo};
        request.filters.sourceIds = std::set<std::int64_t>{m_first, m_second};
        request.filters.lens = load.lens;
        request.chosenRange = load.range;
        request.selected = statistic(load.selected);
        const std::vector<Split> offered = Split::offeredBy(request.selected);
        // A statistic may offer no split, and calling front() on an empty vector is undefined, so
        // that case becomes an absent split.
        request.split = offered.empty() ? std::nullopt : std::optional<Split>(offered.front());
        // Two over-time statistics here and two stored splits below give the two sizes of 2 that
        // the load test expects from the full count.
        request.overTime = {"brands", "countries"};
        request.storedSplits = {{"cameras", *Split::byId("lensName")}, {"lenses", *Split::byId("camera")}};
        request.beganEmpty = true;
        return request;
    }

    StatsStore m_stats;
    std::int64_t m_first = 0;
    std::int64_t m_second = 0;
};

TEST_F(StatisticsCountingTest, ALoadCountsTheSameRowsFromTheSnapshotAsBySql)
{
    const DateRange recent{Month::of(2018, 1), Month::of(2022, 6)};
    const std::vector<LoadCase> cases{
        {"every photo", "brands", std::nullopt, std::nullopt},
        {"a range", "cameras", recent, std::nullopt},
        {"a lens and a range", "focalLengths", recent, someLens()},
        {"years by month", "years", DateRange{Month::of(2020, 1), Month::of(2020, 12)}, std::nullopt},
    };
    const CountingSnapshot snapshot = CountingSnapshot::of(store());
    for (const LoadCase& load : cases) {
        SCOPED_TRACE(load.name);
        const StatisticsCounting::LoadRequest fromSnapshot = request(load, snapshot);
        const StatisticsCounting::LoadRequest bySql = request(load, CountingSnapshot());

        const QuickCounts quick = StatisticsCounting::quickCount(fromSnapshot);
        // With false the reader is expected to use a snapshot only if there already is one, so
        // finding one shows that counting has made it.
        EXPECT_TRUE(fromSnapshot.snapshot.reader(store(), false).snapshot()) << "the load made the snapshot";
        EXPECT_FALSE(quick.counted.groups.empty());
        ASSERT_TRUE(quick.brandOrder) << "from a snapshot the quick pass reads the brand order itself";
        EXPECT_EQ(*quick.brandOrder, StatisticsCounting::brandOrder(bySql));
        QuickCounts quickBySql = StatisticsCounting::quickCount(bySql);
        EXPECT_FALSE(quickBySql.brandOrder) << "by SQL it is read beside the quick pass";
        // The SQL pass leaves the brand order absent, which would make the results unequal. Its
        // value has been checked above, so it is copied over and the comparison covers the rest.
        quickBySql.brandOrder = quick.brandOrder;
        EXPECT_EQ(sorted(quick), sorted(quickBySql));

        const LoadedCounts loaded = StatisticsCounting::fullCount(fromSnapshot);
        EXPECT_EQ(sorted(loaded), sorted(StatisticsCounting::fullCount(bySql)));
        // Every statistic gets its groups, not only the selected one.
        EXPECT_EQ(loaded.groups.size(), Statistic::all().size());
        EXPECT_EQ(loaded.splits.size(), 2u);
        EXPECT_EQ(loaded.overTimes.size(), 2u);
    }
}

TEST_F(StatisticsCountingTest, ALiveCountARecountAndALensCountMatchBySql)
{
    const CountingSnapshot snapshot = CountingSnapshot::of(store());
    const FilterSet photos{std::set<std::int64_t>{m_first}, {MediaKind::photo}, std::nullopt, std::nullopt};
    const MonthHistogram histogram = StatisticsReader(store()).monthHistogram(photos);
    StatisticsCounting::SelectedRequest selected;
    selected.store = &store();
    selected.sourceId = m_first;
    selected.filters = photos;
    selected.chosenRange = DateRange{Month::of(2016, 1), std::nullopt};
    selected.statistic = statistic("lenses");
    selected.split = *Split::byId("camera");
    selected.histogram = histogram;
    selected.photoCount = store().itemCount(m_first, MediaKind::photo);
    const RefreshedCounts live = StatisticsCounting::liveCount(selected);
    EXPECT_EQ(live.photoCount, selected.photoCount);
    // The request names one source, yet this number covers both imported ones.
    EXPECT_EQ(live.sourceCount, 2);

    // A made snapshot serves the recount; the same recount by SQL gives the same rows.
    snapshot.reader(store(), true);
    for (const bool overTime : {false, true}) {
        SCOPED_TRACE(overTime ? "over time" : "split");
        StatisticsCounting::SelectedRequest bySql = selected;
        bySql.filters.dateRange = DateRange{Month::of(2019, 3), Month::of(2023, 9)};
        bySql.overTime = overTime;
        // Both requests share the filter, the range and the overTime flag; only the snapshot is
        // added to this one, so a difference in rows can only come from the way of counting.
        StatisticsCounting::SelectedRequest fromSnapshot = bySql;
        fromSnapshot.snapshot = snapshot;
        EXPECT_EQ(sorted(StatisticsCounting::recount(fromSnapshot)), sorted(StatisticsCounting::recount(bySql)));
    }

    FilterSet withLens = photos;
    withLens.lens = someLens();
    const LensCounted lens
        = StatisticsCounting::lensCount(statistic("focalLengths"), withLens, histogram, snapshot, store());
    // The {} is a default snapshot, so this repeats the lens count by SQL.
    EXPECT_EQ(lens, StatisticsCounting::lensCount(statistic("focalLengths"), withLens, histogram, {}, store()));
    EXPECT_EQ(lens.counted.dimension, Dimension::focalLength().id) << "a chosen lens counts focal lengths as shot";
    EXPECT_FALSE(lens.counted.groups.empty());
}

// The table is dropped after the import, so the counts below run into a failing query. quickCount
// and brandOrder turn the failure into empty results and a photo count of 0, while throwingSplit
// lets the exception reach its caller.
TEST_F(StatisticsCountingTest, AFailingStoreCountsAsEmpty)
{
    StatisticsCounting::LoadRequest failing = request({"every photo", "brands", std::nullopt, std::nullopt}, {});
    store().writer().write([](DatabaseConnection& db) { db.run("DROP TABLE media_item"); });
    const QuickCounts quick = StatisticsCounting::quickCount(failing);
    EXPECT_TRUE(quick.counted.groups.empty());
    EXPECT_EQ(quick.photoCount, 0);
    EXPECT_TRUE(StatisticsCounting::brandOrder(failing).empty());
    EXPECT_THROW(StatisticsCounting::throwingSplit(
                     failing.selected, *failing.split, failing.filters, {}, StatisticsReader(store())),
        std::exception);
}

} // namespace
} // namespace corvel
