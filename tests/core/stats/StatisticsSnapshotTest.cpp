/*
 * Checks that figures taken from a StatisticsSnapshot, directly or through a StatisticsReader,
 * equal those of SQL queries over the same store. Two fixtures fill a store, one with hand-written
 * odd rows and one by importing whole libraries, and each supplies a Narrowing that filterTable
 * turns into concrete filters. expectQueryResults and expectSplitResults run these filters over
 * the dimensions and compare with the reference queries of StatsStore.h or with the Statistics
 * functions. The other tests cover what a snapshot declines to count, an empty store and the
 * numbering of TupleDictionary. Rows are written before the snapshot is made in each test.
 */
#include "stats/StatisticsSnapshot.h"
#include "StatsStore.h"
#include "SyntheticSource.h"
#include "readers/SampleSource.h"
#include "stats/Split.h"
#include "stats/Statistics.h"
#include "stats/StatisticsReader.h"
#include "stats/TupleDictionary.h"

#include <gtest/gtest.h>

namespace corvel {
namespace {

using test::Row;
using test::StatsStore;

const std::set<MediaKind> photos{MediaKind::photo};

// Every built-in dimension, the one outside the registry too.
std::vector<Dimension> everyDimension()
{
    std::vector<Dimension> dimensions = Dimension::builtIn();
    dimensions.push_back(Dimension::focalRangeFileOnly());
    return dimensions;
}

// What the tables of filters narrow to in one store: three source ids, a lens and a span of months.
struct Narrowing {
    // Needs at least three ids, because filterTable reads the elements 0 to 2 without checking the
    // size.
    std::vector<std::int64_t> sources;
    // Compared with the cleaned lens name, so it is written without the stray spaces that raw rows
    // may carry.
    std::string lens;
    // Must not lie after `last`, or the closed span built from the two would hold no month.
    Month first;
    Month last;
};

// Sources absent, one, several or none; kinds one, several, all or none; ranges open, closed, empty
// and absent; a lens that exists and one that does not.
std::vector<FilterSet> filterTable(const Narrowing& n)
{
    using Ids = std::set<std::int64_t>;
    const std::set<MediaKind> every{MediaKind::photo, MediaKind::video, MediaKind::screenshot};
    const DateRange span{n.first, n.last};
    // The position of an entry matters: expectSplitResults picks entries by index, so new filters
    // belong at the end. An absent id set means every source, while the empty set `Ids{}` matches
    // no item at all.
    return {
        FilterSet{std::nullopt, photos, std::nullopt, std::nullopt},
        FilterSet{Ids{n.sources[0]}, photos, std::nullopt, std::nullopt},
        FilterSet{Ids{n.sources[1], n.sources[2]}, {MediaKind::photo, MediaKind::video}, std::nullopt, std::nullopt},
        FilterSet{Ids{}, photos, std::nullopt, std::nullopt},
        FilterSet{std::nullopt, {}, std::nullopt, std::nullopt},
        FilterSet{std::nullopt, every, std::nullopt, DateRange{}},
        FilterSet{Ids(n.sources.begin(), n.sources.end()), photos, std::nullopt, DateRange{n.first, std::nullopt}},
        FilterSet{std::nullopt, every, std::nullopt, DateRange{std::nullopt, n.last}},
        FilterSet{std::nullopt, photos, std::nullopt, span},
        FilterSet{std::nullopt, photos, std::nullopt, DateRange{Month::of(1990, 1), Month::of(1990, 12)}},
        FilterSet{std::nullopt, {MediaKind::photo, MediaKind::video}, n.lens, std::nullopt},
        FilterSet{Ids{n.sources[0], n.sources[1]}, photos, n.lens, span},
        FilterSet{std::nullopt, photos, "No such lens", std::nullopt},
    };
}

std::string describe(const FilterSet& filter)
{
    // Used only in failure messages. An absent set prints "every source" and an empty one "0
    // sources", which keeps the two cases apart when a comparison fails.
    std::string text = filter.sourceIds ? std::to_string(filter.sourceIds->size()) + " sources" : "every source";
    text += ", " + std::to_string(filter.mediaKinds.size()) + " kinds";
    text += filter.lens ? ", lens " + *filter.lens : "";
    if (filter.dateRange) {
        // The bounds are printed as the query binds them, so a range with an open end shows the
        // text that stands in for the missing month.
        const DateRange::SqlClause clause = filter.dateRange->sqlClause();
        text += ", " + clause.lower + " to " + clause.upper;
    }
    return text;
}

// The counts of a snapshot of `store`, through the reader that the statistics screen counts with,
// against the queries as written.
void expectQueryResults(MediaStore& store, const Narrowing& narrowing)
{
    // The snapshot is shared with the reader, so it can be asked below whether it counts a
    // dimension itself.
    const auto snapshot = StatisticsSnapshot::make(store);
    const StatisticsReader reader(store, snapshot);
    const std::vector<FilterSet> filters = filterTable(narrowing);
    for (const FilterSet& filter : filters) {
        for (const Dimension& dimension : everyDimension()) {
            // Without this check the comparison after it could pass for the wrong reason: the
            // reader also gives right answers for counts that the snapshot declines, as the tests
            // of such counts below show.
            EXPECT_TRUE(snapshot->counts(dimension, Measure::itemCount(), filter)) << dimension.id;
            // Compares the lists as they come, so the order of the groups is checked as well as
            // their values.
            EXPECT_EQ(reader.groupCounts(dimension, Measure::itemCount(), filter),
                test::referenceCounts(store, dimension, filter))
                << dimension.id << ", " << describe(filter);
        }
        EXPECT_EQ(reader.monthHistogram(filter), Statistics::monthHistogram(filter, store)) << describe(filter);
        EXPECT_EQ(reader.lensBrands(filter), Statistics::lensBrands(filter, store)) << describe(filter);
        EXPECT_EQ(
            reader.lensCropFactor(narrowing.lens, filter), Statistics::lensCropFactor(narrowing.lens, filter, store))
            << describe(filter);
    }
    EXPECT_TRUE(snapshot->countsLenses());
    EXPECT_EQ(reader.brandOrder(), Statistics::brandOrder(store));
    // These counts take no filter. Pairs without items are compared too, such as the videos of
    // source 3 in OddRows, where both sides must agree on zero.
    for (const SourceRecord& source : store.sources()) {
        for (MediaKind kind : allMediaKinds) {
            EXPECT_EQ(reader.itemCount(source.id, kind), store.itemCount(source.id, kind)) << source.id;
        }
    }
}

// Every statistic's dimension split by every split dimension and by years and months, as split and
// over-time counts are made.
void expectSplitResults(MediaStore& store, const Narrowing& narrowing)
{
    const StatisticsReader reader(store, StatisticsSnapshot::make(store));
    const std::vector<FilterSet> filters = filterTable(narrowing);
    // Year and month are added by hand to the split dimensions. A dimension that also occurs in
    // Split::all() would merely be compared twice.
    std::vector<Dimension> splits{Dimension::year(), Dimension::month()};
    for (const Split& split : Split::all()) {
        splits.push_back(split.dimension);
    }
    // Indices into filterTable: 0 is photos alone, 2 two sources with two kinds, 3 the empty
    // source set, 6 all listed sources from the first month on, 8 the closed span, and 11 two
    // sources, the lens and the span together. Inserting an entry before one of them silently
    // changes what is tested.
    for (const std::size_t f : {0, 2, 3, 6, 8, 11}) {
        for (const Dimension& bar : everyDimension()) {
            for (const Dimension& split : splits) {
                // The reader's rows are sorted first because the reference arrives sorted by key
                // and split value; only the content is compared, not the reader's order.
                EXPECT_EQ(test::sortedRows(reader.splitCounts(bar, split, Measure::itemCount(), filters[f])),
                    test::referenceSplitCounts(store, bar, split, filters[f]))
                    << bar.id << " by " << split.id << ", " << describe(filters[f]);
            }
        }
    }
}

// Cameras, phones and lenses; raw texts that differ only in spaces; items without a date, a make,
// a lens, a focal length or a country; dates before 1975, in the far future and not dates at all.
class OddRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The ids are fixed here because the rows below and narrowing() refer to them by number.
        m_store.addSource(1, "folder");
        m_store.addSource(2, "lightroom");
        m_store.addSource(3, "sample");
        const std::string phone = "iPhone 12 Pro";
        m_store.add({
            {.source = 1,
                .date = "2021-05-01",
                .make = "Canon",
                .model = "Canon EOS R5",
                .lens = " RF50mm F1.8 STM",
                .focal = 50,
                .aperture = 1.8,
                .country = "France"},
            {.source = 1,
                .date = "2021:06:01",
                .make = "Canon",
                .model = "Canon EOS R5",
                .lens = "RF50mm F1.8 STM ",
                .focal = 50,
                .focal35 = 50,
                .aperture = 2.0},
            {.source = 2,
                .kind = "video",
                .date = "2022-02-01",
                .make = "Canon",
                .model = "Canon EOS R5",
                .lens = "RF50mm F1.8 STM\n",
                .focal = 50},
            {.source = 2,
                .date = "2022-03-01",
                .make = "NIKON CORPORATION",
                .model = "NIKON Z 6",
                .lens = "RF50mm F1.8 STM",
                .focal = 50,
                .aperture = 0,
                .country = "Japan"},
            {.source = 1,
                .date = "2023-01-01",
                .make = "Apple",
                .model = phone,
                .lens = "iPhone 12 Pro back triple camera 6mm f/2",
                .focal = 6,
                .focal35 = 52},
            {.source = 1,
                .date = "2023-01-02",
                .make = "Apple",
                .model = phone,
                .lens = "iPhone 12 Pro back triple camera 4.2mm f/1.6",
                .focal = 4.2,
                .focal35 = 26},
            {.source = 2,
                .kind = "screenshot",
                .date = "2023-01-03",
                .make = "Apple",
                .model = phone,
                .lens = "iPhone 12 Pro front camera 2.71mm f/2.2",
                .focal = 2.71,
                .focal35 = 30},
            {.source = 3, .date = "2023-02-01", .make = "Apple", .model = phone},
            {.source = 3,
                .date = "2020-02-01",
                .make = "FUJIFILM",
                .model = "X-T4",
                .lens = "XF23mmF2 R WR",
                .focal = 23,
                .aperture = 8,
                .country = "Japan"},
            {.source = 2, .date = "2020-03-01", .lens = "Test Zoom", .focal = 10, .focal35 = 15},
            {.source = 2, .date = "2020-03-02", .make = "", .lens = "Test Zoom", .focal = 10, .focal35 = 16},
            {.source = 2, .date = "2020-03-04", .lens = "Test Zoom", .focal = 0, .focal35 = 20},
            {.source = 1, .date = "1970-05-01", .make = "", .aperture = 0, .country = "Spain"},
            {.source = 1, .date = "2999-01-01", .make = "Nikon", .aperture = 4.0},
            {.source = 2, .date = "abcd-01-01", .make = "Nikon", .aperture = 1.8, .country = "Japan"},
            {.source = 3, .make = "Fujifilm", .country = ""},
        });
        // Months that no import writes: later than any cap, and not a month at all.
        m_store.store().writer().write([](DatabaseConnection& db) {
            // Has to follow add(), which inserts the rows and fills capture_month. Each update
            // finds its single row by the date it was inserted with, so changing those dates above
            // would leave these months unwritten.
            db.execute("UPDATE media_item SET capture_month = '2999-01' WHERE capture_date = '2999-01-01';"
                       "UPDATE media_item SET capture_month = 'someday' WHERE capture_date = 'abcd-01-01';");
        });
    }

    // The span starts one month after the row of 2021-05-01 and ends one month before that of
    // 2023-02-01, so a bound that is off by a month changes the counts.
    static Narrowing narrowing() { return {{1, 2, 3}, "RF50mm F1.8 STM", Month::of(2021, 6), Month::of(2023, 1)}; }

    // GoogleTest builds a new fixture object for each test, so rows changed in one test do not
    // reach the next.
    StatsStore m_store;
};

TEST_F(OddRows, CountsAsTheQueriesUnderEveryFilter)
{
    expectQueryResults(m_store.store(), narrowing());
}

TEST_F(OddRows, SplitsAsTheQueryUnderFilters)
{
    expectSplitResults(m_store.store(), narrowing());
}

TEST_F(OddRows, KeysThatAreNotTextAreLeftToTheQuery)
{
    // A make read as bytes groups apart from the same make as text, in an order only SQLite knows.
    m_store.store().writer().write([](DatabaseConnection& db) {
        // Only the second row has this make and this aperture. One Canon photo therefore turns
        // into bytes while the one of 2021-05-01 stays text, and SQLite never treats a BLOB as
        // equal to a TEXT value.
        db.run("UPDATE media_item SET make_raw = CAST(make_raw AS BLOB) WHERE make_raw = 'Canon' AND aperture = 2.0");
    });
    const auto snapshot = StatisticsSnapshot::make(m_store.store());
    const StatisticsReader reader(m_store.store(), snapshot);
    const FilterSet every{std::nullopt, photos, std::nullopt, std::nullopt};
    // The refusal is per dimension: raw make is declined, yet country is still counted from the
    // same snapshot.
    EXPECT_FALSE(snapshot->counts(Dimension::rawMake(), Measure::itemCount(), every));
    EXPECT_TRUE(snapshot->counts(Dimension::country(), Measure::itemCount(), every));
    EXPECT_EQ(reader.groupCounts(Dimension::rawMake(), Measure::itemCount(), every),
        test::referenceCounts(m_store.store(), Dimension::rawMake(), every));
    // Now the declined dimension is the split and the bar is one the snapshot can count. The rows
    // must still match the query.
    EXPECT_EQ(
        test::sortedRows(reader.splitCounts(Dimension::country(), Dimension::rawMake(), Measure::itemCount(), every)),
        test::referenceSplitCounts(m_store.store(), Dimension::country(), Dimension::rawMake(), every));
}

TEST_F(OddRows, OtherMeasuresAndDimensionsAreLeftToTheQuery)
{
    const auto snapshot = StatisticsSnapshot::make(m_store.store());
    const FilterSet every{std::nullopt, photos, std::nullopt, std::nullopt};
    // The dimension used with this measure is one the snapshot accepts for item counts, so a
    // refusal can only come from the measure.
    const Measure apertures{"apertureSum", "Sum of apertures", "SUM(m.aperture)"};
    // The reverse case: the ordinary item count over a dimension made up here, which is not among
    // the built-in ones.
    const Dimension kinds{
        "kind", "Kind", "m.media_kind", "none", Dimension::Ordering::keyAscending(), std::nullopt, std::nullopt};
    EXPECT_FALSE(snapshot->counts(Dimension::country(), apertures, every));
    EXPECT_FALSE(snapshot->counts(kinds, Measure::itemCount(), every));
    const StatisticsReader reader(m_store.store(), snapshot);
    // The reference in StatsStore.h is fixed to COUNT(*), so a sum is compared with the group
    // count of Statistics instead.
    EXPECT_EQ(reader.groupCounts(Dimension::country(), apertures, every),
        Statistics::groupCounts(Dimension::country(), apertures, every, m_store.store()));
}

TEST(StatisticsSnapshot, AnEmptyStoreCountsNothing)
{
    StatsStore empty;
    // The snapshot is asked directly, without a reader, so no query can supply the empty results.
    const auto snapshot = StatisticsSnapshot::make(empty.store());
    const FilterSet every{std::nullopt, photos, std::nullopt, std::nullopt};
    EXPECT_EQ(snapshot->itemCount(), 0U);
    EXPECT_TRUE(snapshot->groupCounts(Dimension::brand(), every).empty());
    EXPECT_TRUE(snapshot->splitCounts(Dimension::brand(), Dimension::year(), every).empty());
    EXPECT_EQ(snapshot->monthHistogram(every), MonthHistogram{});
    EXPECT_EQ(snapshot->lensCropFactor("Any", every), std::nullopt);
}

TEST(TupleDictionary, RefusesPartsItCannotNumberTogether)
{
    TupleDictionary tuples;
    // Codes follow first appearance: the first tuple gets 0, the next new one 1, and asking for
    // the first again returns 0 rather than 2. A part equal to partLimit is still accepted; one
    // more throws instead of sharing a code with another tuple.
    EXPECT_EQ(tuples.code(TupleDictionary::partLimit, 0, 1), 0U);
    EXPECT_EQ(tuples.code(0, 0, 1), 1U);
    EXPECT_EQ(tuples.code(TupleDictionary::partLimit, 0, 1), 0U);
    EXPECT_THROW(tuples.code(TupleDictionary::partLimit + 1, 0, 0), std::length_error);
}

// Two invented libraries and the sample library, as scans store them.
class Libraries : public ::testing::Test {
protected:
    void SetUp() override
    {
        SyntheticSource first(41, 1500, "first");
        SyntheticSource second(42, 1000, "second");
        SampleSource sample;
        // Each import adds a source, and the three together give narrowing() the ids it needs.
        m_store.store().importSource(first);
        m_store.store().importSource(second);
        m_store.store().importSource(sample);
    }

    // Works out the filter values from the imported data through Statistics, not through the
    // snapshot under test. It must run after SetUp, and it relies on photos with a date being
    // there: `front()` needs at least one group and `end` must hold a month.
    Narrowing narrowing()
    {
        MediaStore& store = m_store.store();
        Narrowing n;
        for (const SourceRecord& source : store.sources()) {
            n.sources.push_back(source.id);
        }
        const FilterSet every{std::nullopt, photos, std::nullopt, std::nullopt};
        n.lens = Statistics::groupCounts(Dimension::lensName(), Measure::itemCount(), every, store).front().key;
        const Month end = *Statistics::monthHistogram(every, store).end;
        // Both ends are counted back from the last month with photos. If that is 2024-08, the span
        // runs from 2022-02 to 2024-01, so later photos fall outside it.
        n.first = end.advanced(-30);
        n.last = end.advanced(-7);
        return n;
    }

    StatsStore m_store;
};

TEST_F(Libraries, CountAsTheQueriesUnderEveryFilter)
{
    expectQueryResults(m_store.store(), narrowing());
}

TEST_F(Libraries, SplitAsTheQueryUnderFilters)
{
    expectSplitResults(m_store.store(), narrowing());
}

} // namespace
} // namespace corvel
