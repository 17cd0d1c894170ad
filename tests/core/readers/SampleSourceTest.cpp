/*
 * Pins down the generated library: the random generator's outputs, the counts per year, and rules
 * for dates, lenses, durations and countries. Most tests read one shared list from library() and
 * pick items by file name or by the year of their capture date. Two tests run a SampleSource
 * itself, one to compare its deliveries with that list, the other to see that an exception from a
 * callback ends the scan.
 */
#include "readers/SampleSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>

namespace corvel {
namespace {

// The list is built on the first call and lives until the program ends, so references into it,
// such as those from itemNamed, stay valid.
const std::vector<MediaItem>& library()
{
    static const std::vector<MediaItem> items = SampleSource::makeSampleItems();
    return items;
}

// Needs an item with a capture date, which it reads without a check. The text must start with a
// four-digit year.
int yearOf(const MediaItem& item)
{
    return std::stoi(item.captureDate->substr(0, 4));
}

// Throws when nothing matches, so a missing name fails the test that asked for it instead of
// dereferencing the end of the list.
const MediaItem& itemNamed(const std::string& fileName)
{
    const auto found = std::find_if(
        library().begin(), library().end(), [&](const MediaItem& item) { return item.fileName == fileName; });
    if (found == library().end()) {
        throw std::runtime_error("no item named " + fileName);
    }
    return *found;
}

TEST(SampleSource, GeneratorIsSplitMix64)
{
    // The published first outputs of SplitMix64 from state 0.
    std::uint64_t state = 0;
    // With UINT64_MAX as the bound, these outputs come through unreduced. Each draw advances the
    // state, so the three lines depend on their order.
    EXPECT_EQ(SampleSource::nextRandom(UINT64_MAX, state), 0xE220A8397B1DCDAFULL);
    EXPECT_EQ(SampleSource::nextRandom(UINT64_MAX, state), 0x6E789E6AA1B965F4ULL);
    EXPECT_EQ(SampleSource::nextRandom(UINT64_MAX, state), 0x06C45D188009454FULL);
    std::uint64_t bounded = 0;
    EXPECT_EQ(SampleSource::nextRandom(10, bounded), 0xE220A8397B1DCDAFULL % 10);
    std::uint64_t once = 0;
    SampleSource::nextRandom(1, once);
    // The state started at 0, so one step leaves exactly the generator's increment in it.
    EXPECT_EQ(once, 0x9E3779B97F4A7C15ULL) << "a draw with bound 1 still advances the state";
}

TEST(SampleSource, ScansDeliverTheSameTwoThousandItemsEveryTime)
{
    SampleSource source;
    std::vector<MediaItem> first;
    std::vector<std::int64_t> totals;
    const auto summary = source.scanReportingTotal([&](std::int64_t total) { totals.push_back(total); },
        [&](MediaItem item) { first.push_back(std::move(item)); });
    std::vector<MediaItem> second;
    // The same source is scanned again, so any state left over from the first scan would show up
    // as a difference between the two lists.
    EXPECT_EQ(source.scan([&](MediaItem item) { second.push_back(std::move(item)); }), 2000);
    EXPECT_EQ(summary, 2000);
    EXPECT_EQ(totals, std::vector<std::int64_t>{2000});
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, library());
    EXPECT_EQ(std::string(SampleSource::kind), "sample");
    EXPECT_EQ(source.name(), "Sample library");
    EXPECT_EQ(source.location(), "sample");
}

TEST(SampleSource, IdsFollowTheFinalOrderByYearAndDate)
{
    ASSERT_EQ(library().size(), 2000U);
    EXPECT_EQ(library().front().sourceItemId, "sample-00001");
    // Ids count from 1 and are padded to five digits, so index 41 holds number 42.
    EXPECT_EQ(library()[41].sourceItemId, "sample-00042");
    EXPECT_EQ(library().back().sourceItemId, "sample-02000");
    for (std::size_t i = 1; i < library().size(); ++i) {
        // Dates written as YYYY-MM-DDTHH:MM:SS sort as text in time order. Equal dates are
        // allowed.
        ASSERT_LE(*library()[i - 1].captureDate, *library()[i].captureDate) << i;
    }
    EXPECT_NE(library().front().fileName, "DSC_0001.JPG") << "ids and file numbers differ after sorting";
}

TEST(SampleSource, YearPlanCounts)
{
    struct Counts {
        int items = 0, sony = 0, canon = 0, fuji = 0, iphone = 0, scans = 0, videos = 0;
    };
    std::map<int, Counts> byYear;
    for (const MediaItem& item : library()) {
        Counts& counts = byYear[yearOf(item)];
        ++counts.items;
        // The order of the checks matters. Videos carry a make too, so they are taken out before
        // the makes are counted, and a photo without a model counts as a scan.
        if (item.kind == MediaKind::video) {
            ++counts.videos;
        } else if (!item.modelRaw) {
            ++counts.scans;
        } else if (item.makeRaw == "SONY") {
            ++counts.sony;
        } else if (item.makeRaw == "Canon") {
            ++counts.canon;
        } else if (item.makeRaw == "FUJIFILM") {
            ++counts.fuji;
        } else if (item.makeRaw == "Apple") {
            ++counts.iphone;
        }
    }
    // Each row follows the field order of Counts, with the total first. The total is counted apart
    // from the groups, so an item that fits none of them would show: for 2019, 30 + 60 + 90 + 7 =
    // 187. The ten totals add up to 2000.
    const std::map<int, std::array<int, 7>> expected{
        {2016, {142, 130, 0, 0, 0, 7, 5}},
        {2017, {162, 150, 0, 0, 0, 7, 5}},
        {2018, {137, 80, 50, 0, 0, 7, 0}},
        {2019, {187, 30, 60, 90, 0, 7, 0}},
        {2020, {107, 0, 20, 80, 0, 7, 0}},
        {2021, {167, 0, 10, 100, 50, 7, 0}},
        {2022, {287, 0, 0, 120, 150, 7, 10}},
        {2023, {287, 0, 0, 100, 170, 7, 10}},
        {2024, {287, 0, 0, 90, 180, 7, 10}},
        {2025, {237, 0, 0, 70, 150, 7, 10}},
    };
    // A year outside the plan is caught here, as the loop below visits only the expected years.
    ASSERT_EQ(byYear.size(), expected.size());
    for (const auto& [year, want] : expected) {
        const Counts& got = byYear[year];
        EXPECT_EQ(
            (std::array<int, 7>{got.items, got.sony, got.canon, got.fuji, got.iphone, got.scans, got.videos}), want)
            << year;
    }
}

TEST(SampleSource, FirstAndLastGeneratedItems)
{
    // The number in a file name counts generated items across the prefixes, so 1 and 2000 mark the
    // two ends of the plan.
    const MediaItem& first = itemNamed("DSC_0001.JPG");
    EXPECT_EQ(yearOf(first), 2016);
    EXPECT_EQ(first.makeRaw, "SONY");
    EXPECT_EQ(first.modelRaw, "DSC-RX100M3");
    EXPECT_FALSE(first.lens);
    EXPECT_EQ(first.fileFormat, "JPG");
    EXPECT_EQ(first.width, 5472);
    EXPECT_EQ(first.aperture, 2.8);

    const MediaItem& last = itemNamed("MOV_2000.MOV");
    EXPECT_EQ(last.kind, MediaKind::video);
    EXPECT_EQ(yearOf(last), 2025);
    EXPECT_EQ(last.duration, 21.0);
    EXPECT_EQ(last.frameRate, 30.0);
    EXPECT_EQ(last.makeRaw, "Apple");
    EXPECT_EQ(last.modelRaw, "iPhone 13");
    EXPECT_EQ(last.fileFormat, "MOV");
    EXPECT_FALSE(last.width);
    EXPECT_FALSE(last.exposureTime);
}

TEST(SampleSource, VideosOfTheYearRunThroughTheirDurations)
{
    std::vector<double> durations2022;
    for (const MediaItem& item : library()) {
        if (item.kind != MediaKind::video) {
            continue;
        }
        EXPECT_EQ(item.makeRaw, yearOf(item) < 2022 ? "SONY" : "Apple") << *item.fileName;
        if (yearOf(item) == 2022) {
            durations2022.push_back(*item.duration);
        }
    }
    // The library is in date order, not in the order of generation, hence the sort. The values fit
    // 8 + (7k mod 50) for k from 0 to 9: k = 7 gives 57, k = 8 wraps round to 14 and k = 9 gives
    // 21.
    std::sort(durations2022.begin(), durations2022.end());
    EXPECT_EQ(durations2022, (std::vector<double>{8, 14, 15, 21, 22, 29, 36, 43, 50, 57}));
}

TEST(SampleSource, LensesFollowTheirFirstYear)
{
    for (const MediaItem& item : library()) {
        const int year = yearOf(item);
        if (item.makeRaw == "FUJIFILM" && year == 2019) {
            EXPECT_EQ(item.lens, "XF18-55mmF2.8-4 R LM OIS");
        }
        if (item.lens == "XF50mmF2 R WR") {
            EXPECT_GE(year, 2022);
            EXPECT_EQ(item.focalLength, 50.0);
            EXPECT_EQ(item.focalLength35, 76.0);
        }
        if (item.makeRaw == "SONY" || item.makeRaw == "Canon") {
            EXPECT_FALSE(item.lens);
        }
    }
}

TEST(SampleSource, DatesStayInsideTheirWindows)
{
    for (const MediaItem& item : library()) {
        const std::string& date = *item.captureDate;
        // The length is asserted because the substr and stoi calls below can throw on a shorter
        // text.
        ASSERT_EQ(date.size(), 19U);
        EXPECT_EQ(date.substr(4, 1) + date.substr(7, 1) + date.substr(10, 1), "--T");
        // This holds for the leap years 2016, 2020 and 2024 too.
        EXPECT_NE(date.substr(5, 5), "02-29");
        const int hour = std::stoi(date.substr(11, 2));
        EXPECT_GE(hour, 7);
        EXPECT_LE(hour, 20);
        if (yearOf(item) == 2021 && item.modelRaw == "iPhone 13") {
            // Month and day compare correctly as text. The iPhone 13 went on sale on 24 September
            // 2021, so no earlier photo of that year may name it.
            EXPECT_GE(date.substr(5, 5), "09-24") << date;
        }
    }
}

TEST(SampleSource, ScansCarryOnlyTheirDateNameFormatAndCountry)
{
    const MediaItem& scan = itemNamed("SCAN_0131.JPG"); // after the 130 camera items of 2016
    // Comparing whole items shows that nothing else is set: a stray width or make would make them
    // unequal. Date and country are copied over, so their values are not fixed here.
    MediaItem expected(scan.sourceItemId, MediaKind::photo);
    expected.captureDate = scan.captureDate;
    expected.fileName = "SCAN_0131.JPG";
    expected.fileFormat = "JPG";
    expected.countryCode = scan.countryCode;
    expected.countryName = scan.countryName;
    EXPECT_EQ(scan, expected);
    EXPECT_EQ(yearOf(scan), 2016);
}

TEST(SampleSource, TravelCountriesAndClearedPositions)
{
    std::map<std::string, int> countries2016;
    int withoutCountry2016 = 0;
    int iphonesWithoutCountry = 0;
    for (const MediaItem& item : library()) {
        if (item.countryCode.has_value() != item.countryName.has_value()) {
            ADD_FAILURE() << "code and name go together";
        }
        if (!item.countryCode && item.modelRaw == "iPhone 13") {
            ++iphonesWithoutCountry;
        }
        // The year filter comes after the iPhone count, which has to cover the whole library; 2016
        // has no iPhone photos.
        if (yearOf(item) != 2016) {
            continue;
        }
        if (item.countryCode) {
            ++countries2016[*item.countryName];
        } else {
            ++withoutCountry2016;
        }
    }
    EXPECT_EQ(iphonesWithoutCountry, 0);
    // 142 items: 28 Spain, 21 France, 93 Portugal, then every 7th shuffled position from 3 is cleared.
    EXPECT_EQ(withoutCountry2016, 20);
    EXPECT_EQ(countries2016.size(), 3U);
    // Positions 3, 10, 17 and so on up to 136 are cleared, which makes 20 and leaves 142 - 20 =
    // 122. The shuffle decides which countries lose items, so each one has only an upper bound
    // while the sum is exact.
    EXPECT_LE(countries2016["Spain"], 28);
    EXPECT_LE(countries2016["France"], 21);
    EXPECT_LE(countries2016["Portugal"], 93);
    EXPECT_EQ(countries2016["Spain"] + countries2016["France"] + countries2016["Portugal"], 122);
}

TEST(SampleSource, ErrorsFromCallbacksEndTheScan)
{
    SampleSource source;
    int offered = 0;
    EXPECT_THROW(source.scan([&](const MediaItem&) {
        if (++offered == 3) {
            throw std::runtime_error("stop");
        }
    }),
        std::runtime_error);
    EXPECT_EQ(offered, 3);

    offered = 0;
    // The total is reported before the first item, so an error there means that no item is
    // offered.
    EXPECT_THROW(source.scanReportingTotal(
                     [](std::int64_t) { throw std::logic_error("no"); }, [&](const MediaItem&) { ++offered; }),
        std::logic_error);
    EXPECT_EQ(offered, 0);
}

} // namespace
} // namespace corvel
