/*
 * Checks Statistics::splitCounts, which counts items per pair of bar key and split value. The
 * fixture stores eight items in two sources; counts() asks the engine, while reference() runs the
 * query text itself, so a test can compare the two or compare with rows written out by hand.
 * Results are sorted before they are compared, so row order is not part of what is tested. Further
 * tests cover a dimension made up in the test, a range without items and the asynchronous call.
 */
#include "StatsStore.h"
#include "stats/SeriesOrder.h"
#include "stats/Statistics.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace corvel {
namespace {

using test::Row;
using test::StatsStore;
// The split value of items that have none, as distinct from an empty text.
const std::optional<std::string> none;

std::vector<SplitCount> sorted(std::vector<SplitCount> rows)
{
    // An empty optional compares less than any text, so {"Apple", none} comes before {"Apple",
    // "2020"}. A pair of key and split value occurs once per result, which leaves no ties for the
    // unstable sort to shuffle.
    std::sort(rows.begin(), rows.end(), [](const SplitCount& a, const SplitCount& b) {
        return std::tie(a.key, a.splitKey) < std::tie(b.key, b.splitKey);
    });
    return rows;
}

// Two sources; phones and cameras, items without a date, a lens, a focal length or a country.
class SplitCounts : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_store.addSource(1, "folder");
        m_store.addSource(2, "lightroom");
        const std::string phoneLens = "iPhone 12 Pro back triple camera 4.2mm f/1.6";
        // Fields left out take the defaults of Row: source 1, kind photo and NULL for the rest.
        // That makes seven photos and one video, and the expected rows below depend on these
        // numbers.
        m_store.add({
            {.date = "2019-03-01",
                .make = "Canon",
                .model = "Canon EOS R5",
                .lens = "RF50mm F1.8 STM",
                .focal = 50,
                .country = "France"},
            {.date = "2019-03-09",
                .make = "Canon",
                .model = "Canon EOS R5",
                .lens = "RF50mm F1.8 STM",
                .focal = 50,
                .country = "France"},
            {.date = "2021-07-01", .make = "Canon", .model = "Canon EOS R5", .lens = " RF50mm F1.8 STM ", .focal = 50},
            {.date = "2021-07-02",
                .make = "NIKON CORPORATION",
                .model = "NIKON Z 6_2",
                .focal = 300,
                .country = "Japan"},
            {.date = "1970-01-01",
                .make = "Apple",
                .model = "iPhone 12 Pro",
                .lens = phoneLens,
                .focal = 4.2,
                .focal35 = 26,
                .country = "Japan"},
            {.source = 2,
                .date = "2020-12-24",
                .make = "Apple",
                .model = "iPhone 12 Pro",
                .lens = phoneLens,
                .focal = 4.2,
                .focal35 = 26},
            {.source = 2, .kind = "video", .date = "2020-12-25", .make = "Apple", .model = "iPhone 12 Pro"},
            {.source = 2, .country = "Peru"},
        });
    }

    std::vector<SplitCount> counts(const Dimension& bar, const Dimension& split, const FilterSet& filter)
    {
        return Statistics::splitCounts(bar, split, Measure::itemCount(), filter, m_store.store());
    }

    // The split count exactly as the query text reads, one pass of SQLite over the rows.
    std::vector<SplitCount> reference(const Dimension& bar, const Dimension& split, const FilterSet& filter)
    {
        const SqlQuery query = Statistics::splitCountQuery(bar, split, Measure::itemCount(), filter);
        return m_store.store().writer().read(
            [&](DatabaseConnection& db) { return Statistics::fetchSplitCounts(db, query, bar); });
    }

    StatsStore m_store;
};

const FilterSet photos{std::nullopt, {MediaKind::photo}, std::nullopt, std::nullopt};

TEST_F(SplitCounts, RowsPairEveryBarKeyWithItsSplitValues)
{
    // The seven photos add up as 1 + 1 + 2 + 1 + 1 + 1. The Apple video of 2020-12-25 is filtered
    // out, so Apple has one item in 2020. The photo with neither make nor date lands under the
    // empty key, flagged as unknown, without a split value.
    EXPECT_EQ(sorted(counts(Dimension::brand(), Dimension::year(), photos)),
        sorted({{"Apple", "2020", 1, false}, {"Apple", none, 1, false}, // 1970 is no year key
            {"Canon", "2019", 2, false}, {"Canon", "2021", 1, false}, {"Nikon", "2021", 1, false},
            {"", none, 1, true}}));
}

TEST_F(SplitCounts, TallyAgreesWithTheQueryForEveryShapeOfCount)
{
    // Keeps the three items of source 2, one of them a video.
    const FilterSet oneSource{
        std::set<std::int64_t>{2}, {MediaKind::photo, MediaKind::video}, std::nullopt, std::nullopt};
    const FilterSet lens{std::nullopt, {MediaKind::photo}, "RF50mm F1.8 STM", std::nullopt};
    // Open at the end: it keeps the photo of 2020-12-24 and the two of July 2021, and drops those
    // of 2019, of 1970 and without a date.
    const FilterSet range{std::nullopt, {MediaKind::photo}, std::nullopt, DateRange{Month::of(2020, 1), std::nullopt}};
    // An empty id set, unlike an absent one, must match nothing.
    const FilterSet nothing{std::set<std::int64_t>{}, {MediaKind::photo}, std::nullopt, std::nullopt};
    // Time stands once as bar and twice as split, and phoneCamera brings an inclusion condition of
    // its own that leaves items out.
    const std::pair<Dimension, Dimension> pairs[] = {
        {Dimension::brand(), Dimension::focalRange()},
        {Dimension::year(), Dimension::brand()},
        {Dimension::brand(), Dimension::month()},
        {Dimension::camera(), Dimension::lensName()},
        {Dimension::phoneCamera(), Dimension::country()},
        {Dimension::focalLength35(), Dimension::camera()},
        {Dimension::country(), Dimension::focalRange()},
    };
    for (const auto& [bar, split] : pairs) {
        // Pointers spare a copy of each filter; the filters outlive the loop.
        for (const FilterSet* filter : {&photos, &oneSource, &lens, &range, &nothing}) {
            EXPECT_EQ(sorted(counts(bar, split, *filter)), sorted(reference(bar, split, *filter)))
                << bar.id << " by " << split.id;
        }
    }
}

TEST_F(SplitCounts, PhoneCamerasCountOnlyPhones)
{
    // Items from other cameras are left out altogether instead of being gathered under an unknown
    // key. Two Apple photos remain, one with Japan and one without a country; the Apple video
    // fails the filter.
    EXPECT_EQ(sorted(counts(Dimension::phoneCamera(), Dimension::country(), photos)),
        sorted({{"backMain", "Japan", 1, false}, {"backMain", none, 1, false}}));
}

TEST_F(SplitCounts, DimensionsOutsideTheCatalogueAreCountedByTheQuery)
{
    const Dimension raw{
        "kind", "Kind", "m.media_kind", "", Dimension::Ordering::keyAscending(), std::nullopt, std::nullopt};
    const FilterSet all{std::nullopt, {MediaKind::photo, MediaKind::video}, std::nullopt, std::nullopt};
    // All eight items are counted here. The two photos without a year are the one of 1970 and the
    // one without a date.
    EXPECT_EQ(sorted(counts(raw, Dimension::year(), all)),
        sorted({{"photo", "2019", 2, false}, {"photo", "2020", 1, false}, {"photo", "2021", 2, false},
            {"photo", none, 2, false}, {"video", "2020", 1, false}}));
}

TEST_F(SplitCounts, ARangeWithoutItemsCountsNothing)
{
    // The dates in the fixture jump from 1970 to 2019, so 1990 falls into the gap.
    const FilterSet future{
        std::nullopt, {MediaKind::photo}, std::nullopt, DateRange{Month::of(1990, 1), Month::of(1990, 12)}};
    EXPECT_TRUE(counts(Dimension::brand(), Dimension::country(), future).empty());
    // No rows must give the same order as a default-made SeriesOrder.
    EXPECT_EQ(SeriesOrder(counts(Dimension::brand(), Dimension::country(), future)), SeriesOrder());
}

TEST_F(SplitCounts, AsyncCountsGiveTheSameRows)
{
    auto pending = Statistics::splitCountsAsync(
        Dimension::camera(), Dimension::focalRange(), Measure::itemCount(), photos, m_store.store());
    // The rows of the asynchronous call are checked against the direct call with the same
    // arguments, not against fixed values.
    EXPECT_EQ(sorted(pending.get()), sorted(counts(Dimension::camera(), Dimension::focalRange(), photos)));
}

} // namespace
} // namespace corvel
