#include "StatsStore.h"
#include "stats/Statistics.h"
#include "stats/WhereClause.h"

#include <gtest/gtest.h>

namespace corvel {
namespace {

using test::Row;
using test::StatsStore;

const std::set<FilterPart> everyPart{
    FilterPart::sources, FilterPart::mediaKinds, FilterPart::lens, FilterPart::dateRange};

FilterSet photosOf(std::optional<std::set<std::int64_t>> sources)
{
    return FilterSet{std::move(sources), {MediaKind::photo}, std::nullopt, std::nullopt};
}

TEST(WhereClause, BindsSortedIdsAndKindTextsInPartOrder)
{
    const FilterSet filter{std::set<std::int64_t>{30, -2, 7},
        {MediaKind::video, MediaKind::screenshot, MediaKind::photo}, "EF 50mm",
        DateRange{Month::of(2020, 2), Month::of(2021, 3)}};
    const WhereClause clause = WhereClause::of(filter, everyPart);
    ASSERT_EQ(clause.conditions.size(), 4U);
    EXPECT_EQ(clause.arguments, (std::vector<SqlArgument>{std::int64_t{-2}, std::int64_t{7}, std::int64_t{30}, "photo",
                                    "screenshot", "video", "EF 50mm", "2020-02", "2021-03"}));
    EXPECT_EQ(clause.conditions[1], "m.media_kind IN (?, ?, ?)");
    EXPECT_EQ(clause.conditions[2], "corvel_lens(m.lens) = ?");

    const WhereClause kindsOnly = WhereClause::of(filter, {FilterPart::mediaKinds, FilterPart::lens});
    EXPECT_EQ(kindsOnly.arguments, (std::vector<SqlArgument>{"photo", "screenshot", "video", "EF 50mm"}));

    const WhereClause empty
        = WhereClause::of(FilterSet{std::set<std::int64_t>{}, {}, std::nullopt, std::nullopt}, everyPart);
    EXPECT_EQ(empty.conditions.size(), 2U);
    EXPECT_TRUE(empty.arguments.empty());
    EXPECT_TRUE(WhereClause::of(FilterSet{}, {FilterPart::sources, FilterPart::lens}).conditions.empty());
}

// Three sources: a folder, a Lightroom library and the sample library; dates in and out of range.
class StatisticsQuery : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_store.addSource(1, "folder");
        m_store.addSource(2, "lightroom");
        m_store.addSource(3, "sample");
        m_store.add({
            {.source = 1, .date = "2019-03-01 10:00:00", .make = "Canon", .aperture = 1.8, .country = "France"},
            {.source = 1, .date = "2019:07:04 09:00:00", .make = "Canon", .aperture = 2.0, .country = "France"},
            {.source = 1, .date = "1970-05-01", .make = "", .aperture = 0, .country = "Spain"},
            {.source = 1, .date = "2999-01-01", .make = "Nikon", .aperture = 4.0},
            {.source = 1, .kind = "video", .date = "2020-01-02", .make = "Nikon"},
            {.source = 2, .date = "abcd-01-01", .make = "Nikon", .aperture = 1.8, .country = "Japan"},
            {.source = 2, .date = "2021-12-31", .aperture = 5.6, .country = "Japan"},
            {.source = 2, .kind = "screenshot", .date = "2021-11-01"},
            {.source = 3, .date = "2020-06-01", .make = "Fujifilm", .aperture = 8, .country = "Japan"},
            {.source = 3, .date = "1975-01-01", .make = "Fujifilm", .aperture = 8},
        });
    }

    std::vector<GroupCount> counts(const Dimension& dimension, const FilterSet& filter)
    {
        return Statistics::groupCounts(dimension, Measure::itemCount(), filter, m_store.store());
    }

    StatsStore m_store;
};

TEST_F(StatisticsQuery, YearKeysOnlyFrom1975ThroughThisYear)
{
    EXPECT_EQ(counts(Dimension::year(), photosOf(std::nullopt)),
        (std::vector<GroupCount>{
            {"1975", 1, false}, {"2019", 2, false}, {"2020", 1, false}, {"2021", 1, false}, {"undated", 3, true}}));
}

TEST_F(StatisticsQuery, UnknownKeyGathersNullAndEmptyKeysLast)
{
    EXPECT_EQ(counts(Dimension::rawMake(), photosOf(std::set<std::int64_t>{1, 2})),
        (std::vector<GroupCount>{{"Canon", 2, false}, {"Nikon", 2, false}, {"", 2, true}}));
}

TEST_F(StatisticsQuery, FiltersNarrowTheCount)
{
    const FilterSet none{std::set<std::int64_t>{}, {MediaKind::photo}, std::nullopt, std::nullopt};
    EXPECT_TRUE(counts(Dimension::country(), none).empty());
    EXPECT_TRUE(counts(Dimension::country(), FilterSet{}).empty()) << "no media kind counts nothing";

    FilterSet dated = photosOf(std::nullopt);
    dated.mediaKinds.insert(MediaKind::video);
    dated.dateRange = DateRange{Month::of(2019, 7), Month::of(2020, 1)};
    EXPECT_EQ(counts(Dimension::rawMake(), dated), (std::vector<GroupCount>{{"Canon", 1, false}, {"Nikon", 1, false}}));
}

TEST_F(StatisticsQuery, MatchesTheOnePassQueryForEveryFilter)
{
    const std::vector<FilterSet> filters{
        photosOf(std::nullopt),
        photosOf(std::set<std::int64_t>{3}),
        photosOf(std::set<std::int64_t>{2, 1}),
        FilterSet{std::nullopt, {MediaKind::photo, MediaKind::video, MediaKind::screenshot}, std::nullopt, DateRange{}},
        FilterSet{std::set<std::int64_t>{1, 2, 3}, {MediaKind::photo}, std::nullopt,
            DateRange{Month::of(2019, 1), std::nullopt}},
    };
    for (const Dimension* dimension : {&Dimension::rawMake(), &Dimension::year(), &Dimension::month(),
             &Dimension::country(), &Dimension::aperture()}) {
        for (const FilterSet& filter : filters) {
            EXPECT_EQ(counts(*dimension, filter), test::referenceCounts(m_store.store(), *dimension, filter))
                << dimension->id;
        }
    }
}

TEST_F(StatisticsQuery, KeysThatAreNotTextKeepTheDatabaseOrder)
{
    // A make read as bytes groups apart from the same make as text, and SQLite sorts it after every
    // text; the counts must come out as the database orders them.
    m_store.store().writer().write([](DatabaseConnection& db) {
        db.run("UPDATE media_item SET make_raw = CAST(make_raw AS BLOB) WHERE make_raw = 'Canon' AND aperture = 2.0");
    });
    const std::vector<GroupCount> makes = counts(Dimension::rawMake(), photosOf(std::nullopt));
    EXPECT_EQ(makes, test::referenceCounts(m_store.store(), Dimension::rawMake(), photosOf(std::nullopt)));
    EXPECT_EQ(makes.size(), 5U) << "Canon as text and as bytes are two groups";
}

TEST_F(StatisticsQuery, MonthHistogramIgnoresLensAndRange)
{
    FilterSet filter = photosOf(std::nullopt);
    filter.lens = "no such lens";
    filter.dateRange = DateRange{Month::of(2030, 1), std::nullopt};
    const MonthHistogram histogram = Statistics::monthHistogram(filter, m_store.store());
    EXPECT_EQ(histogram.undated, 3) << "1970, 2999 and abcd";
    EXPECT_EQ(histogram.start, Month::of(1975, 1));
    EXPECT_EQ(histogram.end, Month::of(2021, 12));
    EXPECT_EQ(histogram.earlier, 0);
    EXPECT_EQ(histogram.count(Month::of(2019, 7)), 1);
    EXPECT_EQ(histogram.count(Month::of(2020, 1)), 0) << "the video is not a photo";
}

TEST(MonthHistogram, StartsAfterAGapBehindFewEarlyItems)
{
    StatsStore store;
    store.addSource(1, "folder");
    std::vector<Row> rows{{.date = "1999-05-01"}, {.date = "2001-03-01"}};
    for (int i = 0; i < 400; ++i) {
        rows.push_back({.date = i % 2 == 0 ? "2003-04-01" : "2004-08-01"});
    }
    store.add(rows);
    const MonthHistogram histogram = Statistics::monthHistogram(photosOf(std::nullopt), store.store());
    EXPECT_EQ(histogram.start, Month::of(2003, 1));
    EXPECT_EQ(histogram.end, Month::of(2004, 8));
    EXPECT_EQ(histogram.earlier, 2);
    EXPECT_EQ(histogram.counts.size(), 4U) << "months before the start are kept";
    EXPECT_EQ(histogram.months().front(), Month::of(2003, 1));
    EXPECT_EQ(histogram.months().size(), 20U);

    StatsStore oneYear;
    oneYear.addSource(1, "folder");
    oneYear.add({{.date = "2022-09-01"}, {.date = "2022-11-01"}});
    const MonthHistogram single = Statistics::monthHistogram(photosOf(std::nullopt), oneYear.store());
    EXPECT_EQ(single.start, Month::of(2022, 1));
    EXPECT_EQ(single.earlier, 0);

    StatsStore empty;
    EXPECT_EQ(Statistics::monthHistogram(photosOf(std::nullopt), empty.store()), MonthHistogram{});
}

} // namespace
} // namespace corvel
