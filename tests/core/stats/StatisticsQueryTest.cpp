/*
 * Runs the statistics queries against small hand-written stores whose groups can be counted by
 * eye. A FilterSet becomes a WhereClause with bound arguments, a Dimension and a Measure complete
 * the query, and the fetched groups are put into the dimension's order. One fixture varies dates,
 * makes and media kinds, the other cameras, phones and lens texts. Where many filters and
 * dimensions are crossed, results are held against test::referenceCounts over the same store.
 * Query plans, the asynchronous call, the choice of real sources and the month cap have cases of
 * their own.
 */
#include "StatsStore.h"
#include "stats/Statistics.h"
#include "stats/WhereClause.h"

#include <gtest/gtest.h>

namespace corvel {
namespace {

using test::Row;
using test::StatsStore;

// WhereClause::of turns only the parts named in such a set into conditions, whatever else the
// filter holds.
const std::set<FilterPart> everyPart{
    FilterPart::sources, FilterPart::mediaKinds, FilterPart::lens, FilterPart::dateRange};

// std::nullopt sets no limit on sources, while an empty set lets no source through; the cases
// below rely on that difference.
FilterSet photosOf(std::optional<std::set<std::int64_t>> sources)
{
    return FilterSet{std::move(sources), {MediaKind::photo}, std::nullopt, std::nullopt};
}

// The order of arguments must match the order of the question marks: sources, kinds, lens, then
// range. Here that is 3 ids, 3 kind texts, 1 lens and 2 months, nine arguments for four
// conditions. Ids given as 30, -2, 7 are bound as -2, 7, 30, and the kinds come in text order, so
// equal filters give equal arguments.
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

    // The same filter still has sources and a range, but neither part is asked for, so neither
    // binds anything.
    const WhereClause kindsOnly = WhereClause::of(filter, {FilterPart::mediaKinds, FilterPart::lens});
    EXPECT_EQ(kindsOnly.arguments, (std::vector<SqlArgument>{"photo", "screenshot", "video", "EF 50mm"}));

    // Empty sets still give a condition each, for sources and for kinds, but have nothing to bind.
    // An absent lens and an absent range give no condition.
    const WhereClause empty
        = WhereClause::of(FilterSet{std::set<std::int64_t>{}, {}, std::nullopt, std::nullopt}, everyPart);
    EXPECT_EQ(empty.conditions.size(), 2U);
    EXPECT_TRUE(empty.arguments.empty());
    // A default filter has no source set and no lens, so these two parts add no condition at all.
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
        // Eight of the ten rows are photos. Their dates include one with colons, one before 1975,
        // one in the far future and one that is no date; the makes include an empty text and a
        // missing one, which must end up in the same group.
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

// Of the eight photos, 1970, 2999 and abcd fall outside the accepted years and become the 3
// undated ones. The date written 2019:07:04 still counts for 2019, which makes 2 there. The 2020
// video and the 2021 screenshot are left out by the media kind, so 2020 and 2021 have 1 each.
TEST_F(StatisticsQuery, YearKeysOnlyFrom1975ThroughThisYear)
{
    EXPECT_EQ(counts(Dimension::year(), photosOf(std::nullopt)),
        (std::vector<GroupCount>{
            {"1975", 1, false}, {"2019", 2, false}, {"2020", 1, false}, {"2021", 1, false}, {"undated", 3, true}}));
}

// Sources 1 and 2 have one photo with an empty make and one with none, which together make the 2
// of the unknown group. Canon and Nikon tie at 2 and come in key order.
TEST_F(StatisticsQuery, UnknownKeyGathersNullAndEmptyKeysLast)
{
    EXPECT_EQ(counts(Dimension::rawMake(), photosOf(std::set<std::int64_t>{1, 2})),
        (std::vector<GroupCount>{{"Canon", 2, false}, {"Nikon", 2, false}, {"", 2, true}}));
}

TEST_F(StatisticsQuery, FiltersNarrowTheCount)
{
    // An empty source set counts nothing, unlike std::nullopt, which counts every source.
    const FilterSet none{std::set<std::int64_t>{}, {MediaKind::photo}, std::nullopt, std::nullopt};
    EXPECT_TRUE(counts(Dimension::country(), none).empty());
    EXPECT_TRUE(counts(Dimension::country(), FilterSet{}).empty()) << "no media kind counts nothing";

    FilterSet dated = photosOf(std::nullopt);
    dated.mediaKinds.insert(MediaKind::video);
    // Both ends belong to the range: the Canon photo of July 2019 and the Nikon video of January
    // 2020 are counted, the Canon photo of March 2019 is not.
    dated.dateRange = DateRange{Month::of(2019, 7), Month::of(2020, 1)};
    EXPECT_EQ(counts(Dimension::rawMake(), dated), (std::vector<GroupCount>{{"Canon", 1, false}, {"Nikon", 1, false}}));
}

TEST_F(StatisticsQuery, MatchesTheOnePassQueryForEveryFilter)
{
    // The filters cover absent, single and several sources, all three media kinds, a range open at
    // both ends and one open only at its end.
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
        // The aperture picks one of the two Canon photos, so one make stays text and the other
        // becomes bytes.
        db.run("UPDATE media_item SET make_raw = CAST(make_raw AS BLOB) WHERE make_raw = 'Canon' AND aperture = 2.0");
    });
    const std::vector<GroupCount> makes = counts(Dimension::rawMake(), photosOf(std::nullopt));
    EXPECT_EQ(makes, test::referenceCounts(m_store.store(), Dimension::rawMake(), photosOf(std::nullopt)));
    // The five groups are Canon as text, Canon as bytes, Nikon, Fujifilm and the unknown makes.
    EXPECT_EQ(makes.size(), 5U) << "Canon as text and as bytes are two groups";
}

// Uses a dimension and a measure made up on the spot, so the query must work from their SQL text
// and not from a list of known ids.
TEST_F(StatisticsQuery, OtherDimensionsAndMeasuresRunAsWritten)
{
    // The last member is an extra condition on the items. It drops the photo with aperture 0, and
    // also the video, whose aperture is missing: a comparison with NULL is not true in SQL. So no
    // group for videos appears although the filter admits them.
    const Dimension kinds{
        "kind", "Kind", "m.media_kind", "none", Dimension::Ordering::keyAscending(), std::nullopt, "m.aperture > 1"};
    const Measure apertures{"apertureSum", "Sum of apertures", "SUM(m.aperture)"};
    FilterSet every = photosOf(std::nullopt);
    every.mediaKinds = {MediaKind::photo, MediaKind::video};
    EXPECT_EQ(Statistics::groupCounts(kinds, apertures, every, m_store.store()),
        (std::vector<GroupCount>{{"photo", 1.8 + 2.0 + 4.0 + 1.8 + 5.6 + 8 + 8, false}}));
    // Country has no such condition here, so Spain stays with a sum of 0. France is 1.8 + 2.0, and
    // the 4 belongs to the photo without a country.
    EXPECT_EQ(
        Statistics::groupCounts(Dimension::country(), apertures, photosOf(std::set<std::int64_t>{1}), m_store.store()),
        (std::vector<GroupCount>{{"France", 3.8, false}, {"Spain", 0, false}, {"unknown", 4, true}}));
}

// The lens and the range set here would each leave no photo at all, so any month in the histogram
// shows that both were ignored. The sources and media kinds still apply.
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

// A few very old items must not stretch the time axis. Two photos from 1999 and 2001 stand before
// 400 from 2003 and 2004, so the axis starts in 2003 and the two are reported as earlier.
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
    // The first photo after the gap is from April, but the axis starts in January of that year.
    EXPECT_EQ(histogram.start, Month::of(2003, 1));
    EXPECT_EQ(histogram.end, Month::of(2004, 8));
    EXPECT_EQ(histogram.earlier, 2);
    EXPECT_EQ(histogram.counts.size(), 4U) << "months before the start are kept";
    EXPECT_EQ(histogram.months().front(), Month::of(2003, 1));
    // January 2003 to August 2004 is 12 + 8 = 20 months, those without photos included. The counts
    // above hold only the 4 months that have photos.
    EXPECT_EQ(histogram.months().size(), 20U);

    StatsStore oneYear;
    oneYear.addSource(1, "folder");
    oneYear.add({{.date = "2022-09-01"}, {.date = "2022-11-01"}});
    const MonthHistogram single = Statistics::monthHistogram(photosOf(std::nullopt), oneYear.store());
    // The start is moved back to January even when all photos lie in one year, here from
    // September. Nothing precedes it, so earlier stays 0.
    EXPECT_EQ(single.start, Month::of(2022, 1));
    EXPECT_EQ(single.earlier, 0);

    StatsStore empty;
    // Without items the result equals a default histogram.
    EXPECT_EQ(Statistics::monthHistogram(photosOf(std::nullopt), empty.store()), MonthHistogram{});
}

} // namespace
} // namespace corvel

namespace corvel {
namespace {

// Cameras, phones and lenses, with raw lens texts that differ only in spaces around the name.
class CameraQuery : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_store.addSource(1, "folder");
        m_store.addSource(2, "lightroom");
        m_store.addSource(3, "sample");
        const std::string iphone = "iPhone 12 Pro";
        // One lens name appears in four spellings: with a space before it, a space after it, a
        // line break after it, and clean. Three Canon photos and a Canon video carry the first
        // three, three Nikon photos the clean one. The Test Zoom rows have no make or model, and
        // one of them has a focal length of 0.
        std::vector<Row> rows{
            {.source = 1,
                .date = "2021-05-01",
                .make = "Canon",
                .model = "Canon EOS R5",
                .lens = " RF50mm F1.8 STM",
                .focal = 50},
            {.source = 1,
                .date = "2021-06-01",
                .make = "Canon",
                .model = "Canon EOS R5",
                .lens = " RF50mm F1.8 STM",
                .focal = 50},
            {.source = 2,
                .date = "2022-01-01",
                .make = "Canon",
                .model = "Canon EOS R5",
                .lens = "RF50mm F1.8 STM ",
                .focal = 50},
            {.source = 2,
                .kind = "video",
                .date = "2022-02-01",
                .make = "Canon",
                .model = "Canon EOS R5",
                .lens = "RF50mm F1.8 STM\n",
                .focal = 50},
            {.source = 1,
                .date = "2021-07-01",
                .make = "NIKON CORPORATION",
                .model = "NIKON Z 6",
                .lens = "RF50mm F1.8 STM",
                .focal = 50},
            {.source = 2,
                .date = "2022-03-01",
                .make = "NIKON CORPORATION",
                .model = "NIKON Z 6",
                .lens = "RF50mm F1.8 STM",
                .focal = 50},
            {.source = 2,
                .date = "2022-04-01",
                .make = "NIKON CORPORATION",
                .model = "NIKON Z 6",
                .lens = "RF50mm F1.8 STM",
                .focal = 50},
            {.source = 1,
                .date = "2023-01-01",
                .make = "Apple",
                .model = iphone,
                .lens = "iPhone 12 Pro back triple camera 6mm f/2",
                .focal = 6,
                .focal35 = 52},
            {.source = 1,
                .date = "2023-01-02",
                .make = "Apple",
                .model = iphone,
                .lens = "iPhone 12 Pro back triple camera 4.2mm f/1.6",
                .focal = 4.2,
                .focal35 = 26},
            {.source = 1,
                .date = "2023-01-03",
                .make = "Apple",
                .model = iphone,
                .lens = "iPhone 12 Pro front camera 2.71mm f/2.2",
                .focal = 2.71,
                .focal35 = 30},
            {.source = 3, .date = "2023-02-01", .make = "Apple", .model = iphone},
            {.source = 3,
                .date = "2020-02-01",
                .make = "FUJIFILM",
                .model = "X-T4",
                .lens = "XF23mmF2 R WR",
                .focal = 23},
            {.source = 2, .date = "2020-03-01", .lens = "Test Zoom", .focal = 10, .focal35 = 15},
            {.source = 2, .date = "2020-03-02", .lens = "Test Zoom", .focal = 10, .focal35 = 16},
            {.source = 2, .date = "2020-03-03", .lens = "Test Zoom", .focal = 10, .focal35 = 20},
            {.source = 2, .date = "2020-03-04", .lens = "Test Zoom", .focal = 0, .focal35 = 20},
        };
        m_store.add(rows);
    }

    std::vector<GroupCount> counts(const Dimension& dimension, const FilterSet& filter)
    {
        return Statistics::groupCounts(dimension, Measure::itemCount(), filter, m_store.store());
    }

    StatsStore m_store;
};

TEST_F(CameraQuery, EveryBuiltInDimensionMatchesTheOnePassQuery)
{
    std::vector<FilterSet> filters{
        photosOf(std::nullopt),
        photosOf(std::set<std::int64_t>{1}),
        photosOf(std::set<std::int64_t>{2, 3}),
        FilterSet{std::nullopt, {MediaKind::photo, MediaKind::video}, "RF50mm F1.8 STM", std::nullopt},
        FilterSet{std::set<std::int64_t>{1, 2}, {MediaKind::photo}, std::nullopt,
            DateRange{Month::of(2021, 6), Month::of(2022, 12)}},
    };
    std::vector<Dimension> dimensions = Dimension::builtIn();
    // Pushed onto the list by hand, so that this dimension goes through the same comparison as the
    // built-in ones.
    dimensions.push_back(Dimension::focalRangeFileOnly());
    for (const Dimension& dimension : dimensions) {
        for (const FilterSet& filter : filters) {
            const std::vector<GroupCount> reference = test::referenceCounts(m_store.store(), dimension, filter);
            EXPECT_EQ(counts(dimension, filter), reference) << dimension.id << " lens " << filter.lens.value_or("none");
            // The query text that the scan report runs inside its own read.
            const SqlQuery query = Statistics::groupCountQuery(dimension, Measure::itemCount(), filter);
            const auto fetched = m_store.store().writer().read(
                [&](DatabaseConnection& db) { return Statistics::fetchGroupCounts(db, query, dimension); });
            // fetchGroupCounts gives the groups as the SQL returns them, so orderCounts has to run
            // before they can equal the reference.
            EXPECT_EQ(dimension.orderCounts(fetched), reference) << dimension.id << " as SQL";
        }
    }
}

// The three iPhone photos of source 1 fall to three different cameras by lens text and focal
// length. The iPhone photo of source 3 has no lens text and becomes the unknown one. Canon, Nikon
// and Fujifilm photos appear nowhere, not even as unknown.
TEST_F(CameraQuery, PhoneCamerasCountPhonesOnly)
{
    EXPECT_EQ(counts(Dimension::phoneCamera(), photosOf(std::nullopt)),
        (std::vector<GroupCount>{
            {"backMain", 1, false}, {"backTelephoto", 1, false}, {"front", 1, false}, {"unknown", 1, true}}));
    const SqlQuery query = Statistics::groupCountQuery(
        Dimension::phoneCamera(), Measure::itemCount(), photosOf(std::set<std::int64_t>{1}));
    // The phone condition has to be part of the query text itself, since that text can also be run
    // on its own.
    EXPECT_NE(query.sql.find("(corvel_is_phone(m.make_raw, m.model_raw))"), std::string::npos);
}

TEST_F(CameraQuery, LensNamesGatherRawTextsThatDifferInSpaces)
{
    // Two Canon photos in source 1, one in source 2 and three Nikon photos make 6 under one
    // cleaned name. The video is not counted.
    const std::vector<GroupCount> lenses = counts(Dimension::lensName(), photosOf(std::set<std::int64_t>{1, 2}));
    ASSERT_FALSE(lenses.empty());
    EXPECT_EQ(lenses.front(), (GroupCount{"RF50mm F1.8 STM", 6, false}));
}

TEST_F(CameraQuery, LensBrandsCountCleanedLensNames)
{
    // Per raw text the Nikon's three items would outnumber each of the Canon's spellings.
    const std::map<std::string, std::string> brands = Statistics::lensBrands(FilterSet{}, m_store.store());
    EXPECT_EQ(brands.at("RF50mm F1.8 STM"), "Canon") << "four Canon items, videos included, against three Nikon";
    EXPECT_EQ(brands.at("XF23mmF2 R WR"), "Fujifilm");
    EXPECT_FALSE(brands.contains("Test Zoom")) << "a lens without a brand has none";

    // From July 2021 on, source 1 has just the Nikon photo with this lens, so the brand changes
    // with the range and the source.
    FilterSet photos2021{std::set<std::int64_t>{1}, {}, std::nullopt, DateRange{Month::of(2021, 7), std::nullopt}};
    EXPECT_EQ(Statistics::lensBrands(photos2021, m_store.store()).at("RF50mm F1.8 STM"), "Nikon");
}

// Sony and Canon have one item each for this lens. Sony is added first, so the expected Canon
// cannot come from the order of insertion.
TEST_F(CameraQuery, LensBrandTiesGoToTheBrandFirstInTextOrder)
{
    m_store.add({{.source = 1, .make = "SONY", .model = "ILCE-7M3", .lens = "Shared"},
        {.source = 1, .make = "Canon", .model = "Canon EOS R5", .lens = "Shared"}});
    EXPECT_EQ(Statistics::lensBrands(FilterSet{}, m_store.store()).at("Shared"), "Canon");
}

// The ratio is the 35 mm equivalent divided by the focal length. With an odd number of ratios the
// middle one counts; with two, 1.5 and 1.6, their mean of 1.55. If no item is left, through an
// unknown lens or a range without photos, there is no value.
TEST_F(CameraQuery, CropFactorIsTheMedianRatio)
{
    const auto crop = [this](const std::string& lens, std::optional<DateRange> range) {
        return Statistics::lensCropFactor(lens, FilterSet{std::nullopt, {}, std::nullopt, range}, m_store.store());
    };
    EXPECT_DOUBLE_EQ(*crop("Test Zoom", std::nullopt), 1.6) << "1.5, 1.6, 2.0; the zero focal length is left out";
    // The range is open at its start and ends in the month of all four photos, so nothing is lost
    // and the median stays 1.6.
    EXPECT_DOUBLE_EQ(*crop("Test Zoom", DateRange{std::nullopt, Month::of(2020, 3)}), 1.6);
    m_store.add({{.source = 2, .date = "2020-04-01", .lens = "Two", .focal = 10, .focal35 = 15},
        {.source = 2, .date = "2020-04-01", .lens = "Two", .focal = 10, .focal35 = 16}});
    EXPECT_DOUBLE_EQ(*crop("Two", std::nullopt), 1.55);
    EXPECT_EQ(crop("No such lens", std::nullopt), std::nullopt);
    EXPECT_EQ(crop("Test Zoom", DateRange{Month::of(2024, 1), std::nullopt}), std::nullopt);
}

TEST_F(CameraQuery, FocalRangesComeInBucketOrder)
{
    std::vector<std::string> keys;
    for (const GroupCount& count : counts(Dimension::focalRange(), photosOf(std::nullopt))) {
        keys.push_back(count.key);
    }
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.back(), "unknown");
    const auto& order = Dimension::focalRange().ordering.fixedKeys();
    // Compares neighbours and stops before the last key, which is the unknown group and not one of
    // the buckets. With four keys the pairs are 0 and 1, then 1 and 2.
    for (std::size_t i = 1; i + 1 < keys.size(); ++i) {
        const auto at = [&order](const std::string& key) { return std::find(order.begin(), order.end(), key); };
        EXPECT_LT(at(keys[i - 1]), at(keys[i])) << keys[i - 1] << " before " << keys[i];
    }
}

} // namespace
} // namespace corvel

namespace corvel {
namespace {

// Returns SQLite's plan for a query as text, one step on each line. EXPLAIN QUERY PLAN describes
// the query without running it, so an empty store will do. Column 3 holds the readable description
// of a step.
std::string planOf(MediaStore& store, const SqlQuery& query)
{
    return store.writer().read([&](DatabaseConnection& db) {
        SQLite::Statement& statement = db.cachedStatement("EXPLAIN QUERY PLAN " + query.sql);
        query.bind(statement);
        std::string plan;
        while (statement.executeStep()) {
            plan += statement.getColumn(3).getString() + "\n";
        }
        // The statement is cached and may be handed out again, so it is reset once its rows are
        // read.
        statement.reset();
        return plan;
    });
}

// The same sources are asked for with and without a range, and the plan may name media_item_month
// only with one. The whole plan is printed on failure, as its wording is SQLite's own.
TEST(StatisticsPlan, SourceFilterScansUnlessARangeNarrowsTheMonths)
{
    StatsStore store;
    const FilterSet sources{std::set<std::int64_t>{1, 2, 3}, {MediaKind::photo}, std::nullopt, std::nullopt};
    const std::string plain
        = planOf(store.store(), Statistics::groupCountQuery(Dimension::brand(), Measure::itemCount(), sources));
    EXPECT_EQ(plain.find("media_item_month"), std::string::npos) << plain;

    FilterSet ranged = sources;
    ranged.dateRange = DateRange{Month::of(2024, 1), Month::of(2025, 12)};
    const std::string narrowed
        = planOf(store.store(), Statistics::groupCountQuery(Dimension::brand(), Measure::itemCount(), ranged));
    EXPECT_NE(narrowed.find("media_item_month"), std::string::npos) << narrowed;
}

TEST(StatisticsAsync, GivesTheSameCountsAsTheBlockingCall)
{
    StatsStore store;
    store.addSource(1, "folder");
    store.add({{.date = "2020-01-01", .country = "Chile"}, {.date = "2021-01-01", .country = "Chile"}, {}});
    const FilterSet photos{std::nullopt, {MediaKind::photo}, std::nullopt, std::nullopt};
    // Both counts are started before either result is read, so they may be under way on the same
    // store at the same time.
    auto years = Statistics::groupCountsAsync(Dimension::year(), Measure::itemCount(), photos, store.store());
    auto countries = Statistics::groupCountsAsync(Dimension::country(), Measure::itemCount(), photos, store.store());
    EXPECT_EQ(years.get(), Statistics::groupCounts(Dimension::year(), Measure::itemCount(), photos, store.store()));
    // The third row is blank, so it has no country and counts as unknown.
    EXPECT_EQ(countries.get(), (std::vector<GroupCount>{{"Chile", 2, false}, {"unknown", 1, true}}));
}

} // namespace
} // namespace corvel

namespace corvel {
namespace {

TEST(RealSources, LeaveTheSampleLibraryOut)
{
    StatsStore store;
    store.addSource(1, "sample");
    store.add({{.source = 1, .make = "Canon", .model = "Canon EOS R5"}});
    const FilterSet onlySample = FilterSet::realSources(store.store(), {MediaKind::video});
    // The set is empty but present. Were it absent, it would set no limit and the sample photo
    // would be counted.
    EXPECT_EQ(onlySample.sourceIds, std::set<std::int64_t>{});
    EXPECT_EQ(onlySample.mediaKinds, std::set<MediaKind>{MediaKind::video});
    EXPECT_TRUE(Statistics::groupCounts(Dimension::brand(), Measure::itemCount(), onlySample, store.store()).empty());
    EXPECT_EQ(Statistics::brandOrder(store.store()), std::vector<std::string>{"Canon"})
        << "with no real source the sample library's photos count";

    store.addSource(4, "folder");
    store.addSource(2, "lightroom");
    // Sony has two photos and Apple one. Counting videos would put Apple ahead with three, and
    // counting the sample library would bring in Canon. The last row has no make and must not add
    // an entry.
    store.add({{.source = 4, .make = "SONY", .model = "ILCE-7M3"}, {.source = 2, .make = "Apple", .model = "iPhone 12"},
        {.source = 2, .make = "SONY", .model = "ILCE-7M3"}, {.source = 2, .kind = "video", .make = "Apple"},
        {.source = 2, .kind = "video", .make = "Apple"}, {.source = 4}});
    // The ids are added as 4, then 2, and source 1, the sample library, is missing from the set.
    EXPECT_EQ(FilterSet::realSources(store.store(), {}).sourceIds, (std::set<std::int64_t>{2, 4}));
    EXPECT_EQ(Statistics::brandOrder(store.store()), (std::vector<std::string>{"Sony", "Apple"}))
        << "photos of the real sources only; no unknown brand";
}

} // namespace
} // namespace corvel

namespace corvel {
namespace {

TEST(MonthKeyCap, AgreesWithTheYearRuleOfTheDatabase)
{
    // Both count on the Gregorian year of local time, so that the year and month statistics end on
    // the same December.
    StatsStore store;
    // The year is read from the database, not written down here, so the case holds in any year. If
    // the database says 2030, the cap must be 2030-12.
    const auto year = store.store().writer().read(
        [](DatabaseConnection& db) { return db.fetchText("SELECT strftime('%Y', 'now', 'localtime')"); });
    EXPECT_EQ(monthKeyCap(), year.value() + "-12");
}

} // namespace
} // namespace corvel
