/*
 * Builds an invented photo library from fixed tables and one random state, then hands it to a
 * sink. For each year of the plan, makeYear creates the items, dates them, shuffles them, spreads
 * countries over them and sorts them by date. The random state and the running file number are
 * passed by reference through all of this, so adding, dropping or reordering a draw changes what
 * follows. Ids are given last, once the order is final.
 */
#include "readers/SampleSource.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <span>

namespace corvel {

namespace {

struct FocalEntry {
    double focal;
    double focal35;
    int weight;
};

struct Lens {
    std::optional<std::string> name;
    // First year in which makeItem may pick the lens.
    int from;
    int weight;
    double aperture;
    std::vector<FocalEntry> focals;
};

struct Kit {
    std::string make;
    std::string model;
    std::vector<Lens> lenses;
    std::string fileFormat;
    std::int64_t width;
    std::int64_t height;
};

struct YearPlan {
    int year;
    // Photos per entry of kits(), by index. A kit's count must stay 0 until the first year of one
    // of its lenses, or makeItem finds no lens to pick.
    std::array<int, 4> kitCounts;
    int scans;
    int videos;
};

struct Place {
    std::string code;
    std::string name;
    // Fraction of the year's items, scans and videos included; what the shares leave over goes to
    // Portugal.
    double share;
};

struct YearPlaces {
    int year;
    std::vector<Place> places;
};

// The order of the kits, lenses and focal entries is part of the draws: changing it changes the
// whole library.
const std::vector<Kit>& kits()
{
    static const std::vector<Kit> table{
        {"SONY", "DSC-RX100M3",
            {{std::nullopt, 2000, 1, 2.8,
                {{8.8, 24, 50}, {10.4, 28, 10}, {13.6, 37, 15}, {18.5, 50, 10}, {25.7, 70, 15}}}},
            "JPG", 5472, 3648},
        {"Canon", "Canon PowerShot SX740 HS",
            {{std::nullopt, 2000, 1, 4.0,
                {{4.3, 24, 40}, {8.0, 45, 15}, {15.0, 84, 15}, {40.0, 224, 22}, {100.0, 558, 5}, {172.0, 960, 3}}}},
            "JPG", 5184, 3888},
        {"FUJIFILM", "X-T3",
            {{"XF18-55mmF2.8-4 R LM OIS", 2019, 45, 4.0,
                 {{18, 27, 35}, {23, 35, 10}, {27, 41, 8}, {35, 53, 12}, {41, 62, 5}, {55, 83, 30}}},
                {"XF23mmF2 R WR", 2020, 35, 2.0, {{23, 35, 1}}}, {"XF50mmF2 R WR", 2022, 20, 2.0, {{50, 76, 1}}}},
            "RAF", 6240, 4160},
        {"Apple", "iPhone 13",
            {{"iPhone 13 back dual wide camera 5.1mm f/1.6", 2021, 70, 1.6, {{5.1, 26, 1}}},
                {"iPhone 13 back dual wide camera 1.54mm f/2.4", 2021, 15, 2.4, {{1.54, 13, 1}}},
                {"iPhone 13 front camera 2.71mm f/2.2", 2021, 15, 2.2, {{2.71, 23, 1}}}},
            "HEIC", 4032, 3024},
    };
    return table;
}

// The counts add up to 2000 items, 142 of them in 2016: 130 photos, 7 scans and 5 videos.
constexpr std::array<YearPlan, 10> yearPlan{{
    {2016, {130, 0, 0, 0}, 7, 5},
    {2017, {150, 0, 0, 0}, 7, 5},
    {2018, {80, 50, 0, 0}, 7, 0},
    {2019, {30, 60, 90, 0}, 7, 0},
    {2020, {0, 20, 80, 0}, 7, 0},
    {2021, {0, 10, 100, 50}, 7, 0},
    {2022, {0, 0, 120, 150}, 7, 10},
    {2023, {0, 0, 100, 170}, 7, 10},
    {2024, {0, 0, 90, 180}, 7, 10},
    {2025, {0, 0, 70, 150}, 7, 10},
}};

constexpr std::array<double, 4> exposureTimes{1.0 / 60.0, 0.008, 0.004, 0.002};
constexpr std::array<std::int64_t, 5> isoValues{100, 200, 400, 800, 1600};
constexpr std::array<int, 12> daysInMonth{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

constexpr int firstVideoYearOfPhone = 2022;
constexpr int lateStartYear = 2021;
// Day of the year, counted from 1: day 267 is 24 September in a 365-day year. Phone items of
// lateStartYear are dated from here on.
constexpr int lateStartDay = 267;
const std::string phoneModel = "iPhone 13";

// Built on first use by the thread-safe initialisation of a function-local static.
const std::vector<YearPlaces>& places()
{
    static const std::vector<YearPlaces> table{
        {2016, {{"ES", "Spain", 0.2}, {"FR", "France", 0.15}}},
        {2017, {{"IT", "Italy", 0.25}, {"GR", "Greece", 0.15}}},
        {2018, {{"IS", "Iceland", 0.3}, {"GB", "United Kingdom", 0.1}}},
        {2019, {{"JP", "Japan", 0.35}}},
        {2020, {{"ES", "Spain", 0.1}}},
        {2021, {{"FR", "France", 0.2}}},
        {2022, {{"US", "United States of America", 0.3}, {"MA", "Morocco", 0.1}}},
        {2023, {{"NO", "Norway", 0.25}, {"NL", "Netherlands", 0.1}}},
        {2024, {{"IT", "Italy", 0.2}, {"DE", "Germany", 0.1}, {"JP", "Japan", 0.15}}},
        {2025, {{"GR", "Greece", 0.2}, {"ES", "Spain", 0.15}}},
    };
    return table;
}

std::span<const Place> placesOf(int year)
{
    for (const YearPlaces& entry : places()) {
        if (entry.year == year) {
            return entry.places;
        }
    }
    // A year without an entry gives an empty span, and assignCountries then puts its items in
    // Portugal.
    return {};
}

std::string zeroPadded(std::int64_t value, int width)
{
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    std::string digits(buffer.data(), result.ptr);
    if (static_cast<int>(digits.size()) < width) {
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    }
    return digits;
}

// Picks an index with a chance proportional to its weight, by walking the draw down through the
// weights. With 45, 35 and 20 the sum is 100; a draw of 60 passes the first, leaves 15, and falls
// within 35, so index 1 is returned. The weights must not be negative and their sum must be above
// 0, since it is the bound of the draw.
std::size_t weightedIndex(const std::vector<int>& weights, std::uint64_t& state)
{
    std::uint64_t sum = 0;
    for (int weight : weights) {
        sum += static_cast<std::uint64_t>(weight);
    }
    std::uint64_t r = SampleSource::nextRandom(sum, state);
    for (std::size_t index = 0; index < weights.size(); ++index) {
        const auto weight = static_cast<std::uint64_t>(weights[index]);
        if (r < weight) {
            return index;
        }
        r -= weight;
    }
    return weights.size() - 1;
}

// Takes four draws per photo, in this order: lens, focal entry, exposure time, ISO. A lone lens or
// focal entry still uses up its draw.
MediaItem makeItem(const Kit& kit, int year, std::int64_t n, std::uint64_t& state)
{
    std::vector<const Lens*> eligible;
    std::vector<int> lensWeights;
    for (const Lens& lens : kit.lenses) {
        if (lens.from <= year) {
            eligible.push_back(&lens);
            lensWeights.push_back(lens.weight);
        }
    }
    const Lens& lens = *eligible[weightedIndex(lensWeights, state)];
    std::vector<int> focalWeights;
    for (const FocalEntry& entry : lens.focals) {
        focalWeights.push_back(entry.weight);
    }
    const FocalEntry& focal = lens.focals[weightedIndex(focalWeights, state)];
    const double exposureTime = exposureTimes[SampleSource::nextRandom(exposureTimes.size(), state)];
    const std::int64_t iso = isoValues[SampleSource::nextRandom(isoValues.size(), state)];

    MediaItem item("", MediaKind::photo);
    item.makeRaw = kit.make;
    item.modelRaw = kit.model;
    item.lens = lens.name;
    item.focalLength = focal.focal;
    item.focalLength35 = focal.focal35;
    item.aperture = lens.aperture;
    item.exposureTime = exposureTime;
    item.iso = iso;
    item.width = kit.width;
    item.height = kit.height;
    item.fileName = "DSC_" + zeroPadded(n, 4) + "." + kit.fileFormat;
    item.fileFormat = kit.fileFormat;
    return item;
}

// Makes no draws and sets no camera, lens or size.
MediaItem makeScan(std::int64_t n)
{
    MediaItem item("", MediaKind::photo);
    item.fileName = "SCAN_" + zeroPadded(n, 4) + ".JPG";
    item.fileFormat = "JPG";
    return item;
}

MediaItem makeVideo(int year, int k, std::int64_t n)
{
    const Kit& kit = kits()[year < firstVideoYearOfPhone ? 0 : 3];
    MediaItem item("", MediaKind::video);
    item.makeRaw = kit.make;
    item.modelRaw = kit.model;
    item.fileName = "MOV_" + zeroPadded(n, 4) + ".MOV";
    item.fileFormat = "MOV";
    // Lengths run from 8 to 57 seconds without a draw: k = 7 gives 49 + 8 = 57, k = 8 gives 6 + 8
    // = 14.
    item.duration = static_cast<double>(((7 * k) % 50) + 8);
    item.frameRate = 30;
    return item;
}

// A 365-day calendar: February always has 28 days.
std::string randomDate(int year, int firstDay, std::uint64_t& state)
{
    // The bound makes day 365 the last possible: from day 267 the draw is 0 to 98. The draws sit
    // in separate statements because their order fixes the result.
    int day = firstDay + static_cast<int>(SampleSource::nextRandom(static_cast<std::uint64_t>(366 - firstDay), state));
    const auto hour = 7 + static_cast<std::int64_t>(SampleSource::nextRandom(14, state));
    const auto minute = static_cast<std::int64_t>(SampleSource::nextRandom(60, state));
    const auto second = static_cast<std::int64_t>(SampleSource::nextRandom(60, state));
    int month = 0;
    // Turns the day of the year into month and day: 60 loses 31, then 28, leaving 1 with month at
    // 2, so 1 March.
    while (day > daysInMonth[static_cast<std::size_t>(month)]) {
        day -= daysInMonth[static_cast<std::size_t>(month)];
        ++month;
    }
    return zeroPadded(year, 4) + "-" + zeroPadded(month + 1, 2) + "-" + zeroPadded(day, 2) + "T" + zeroPadded(hour, 2)
           + ":" + zeroPadded(minute, 2) + ":" + zeroPadded(second, 2);
}

void shuffle(std::vector<MediaItem>& items, std::uint64_t& state)
{
    // Fisher-Yates from the end, one draw per step even when the item stays put. The items must
    // not be empty, or the size minus 1 would wrap to a huge index; makeYear returns before that.
    for (std::size_t i = items.size() - 1; i >= 1; --i) {
        const auto r = static_cast<std::size_t>(SampleSource::nextRandom(i + 1, state));
        if (r != i) {
            std::swap(items[i], items[r]);
        }
    }
}

void assignCountries(std::vector<MediaItem>& items, int year)
{
    const std::size_t count = items.size();
    std::size_t e = 0;
    auto assign = [&](std::size_t from, std::size_t to, const std::string& code, const std::string& name) {
        for (std::size_t j = from; j < to; ++j) {
            items[j].countryCode = code;
            items[j].countryName = name;
        }
    };
    for (const Place& place : placesOf(year)) {
        // In 2016, 142 items give Spain round(28.4) = 28 and France round(21.3) = 21, leaving 93
        // for Portugal. Clamping to count keeps shares that add up to too much within the items.
        const auto m = static_cast<std::size_t>(std::llround(static_cast<double>(count) * place.share));
        assign(std::min(e, count), std::min(e + m, count), place.code, place.name);
        e += m;
    }
    assign(std::min(e, count), count, "PT", "Portugal");
    // Items 3, 10, 17 and so on lose their country again, except those of the phone, which keep
    // theirs.
    for (std::size_t j = 3; j < count; j += 7) {
        if (items[j].modelRaw != phoneModel) {
            items[j].countryCode.reset();
            items[j].countryName.reset();
        }
    }
}

// Date first, then file name. The dates have a fixed width, so comparing text compares time. File
// names contain a number unique in the library, which settles ties and keeps the result of the
// unstable std::sort repeatable.
bool itemOrder(const MediaItem& a, const MediaItem& b)
{
    // A missing date becomes an empty text and sorts first; the reference keeps the temporary
    // alive.
    const std::string& dateA = a.captureDate ? *a.captureDate : std::string();
    const std::string& dateB = b.captureDate ? *b.captureDate : std::string();
    if (dateA != dateB) {
        return dateA < dateB;
    }
    return a.fileName.value_or("") < b.fileName.value_or("");
}

std::vector<MediaItem> makeYear(const YearPlan& plan, std::int64_t& n, std::uint64_t& state)
{
    std::vector<MediaItem> items;
    for (std::size_t kit = 0; kit < plan.kitCounts.size(); ++kit) {
        for (int c = 0; c < plan.kitCounts[kit]; ++c) {
            // n is advanced before use and carries on across years, so file numbers start at 1 and
            // do not repeat.
            items.push_back(makeItem(kits()[kit], plan.year, ++n, state));
        }
    }
    for (int c = 0; c < plan.scans; ++c) {
        items.push_back(makeScan(++n));
    }
    for (int k = 0; k < plan.videos; ++k) {
        items.push_back(makeVideo(plan.year, k, ++n));
    }
    if (items.empty()) {
        return items;
    }
    for (MediaItem& item : items) {
        const bool lateStart = plan.year == lateStartYear && item.modelRaw == phoneModel;
        item.captureDate = randomDate(plan.year, lateStart ? lateStartDay : 1, state);
    }
    // Countries go by position, so they are assigned after the shuffle and before the sort;
    // otherwise each country would gather one kind of item or one stretch of the year.
    shuffle(items, state);
    assignCountries(items, plan.year);
    std::sort(items.begin(), items.end(), itemOrder);
    return items;
}

} // namespace

std::uint64_t SampleSource::nextRandom(std::uint64_t bound, std::uint64_t& state)
{
    state += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z = z ^ (z >> 31);
    return z % bound;
}

std::vector<MediaItem> SampleSource::makeSampleItems()
{
    // A fresh state on each call makes repeated scans equal.
    std::uint64_t state = seed;
    std::int64_t n = 0;
    std::vector<MediaItem> result;
    for (const YearPlan& plan : yearPlan) {
        std::vector<MediaItem> year = makeYear(plan, n, state);
        std::move(year.begin(), year.end(), std::back_inserter(result));
    }
    for (std::size_t i = 0; i < result.size(); ++i) {
        result[i].sourceItemId = "sample-" + zeroPadded(static_cast<std::int64_t>(i + 1), 5);
    }
    return result;
}

SampleSource::ScanSummary SampleSource::scan(const ItemSink& sink)
{
    std::vector<MediaItem> items = makeSampleItems();
    for (MediaItem& item : items) {
        sink(std::move(item));
    }
    // Moving from the items leaves the vector's length alone, so size still gives the number
    // delivered.
    return static_cast<ScanSummary>(items.size());
}

SampleSource::ScanSummary SampleSource::scanReportingTotal(const TotalCallback& total, const ItemSink& sink)
{
    // The whole list is built first, so the total is exact before the sink gets its first item.
    std::vector<MediaItem> items = makeSampleItems();
    total(static_cast<std::int64_t>(items.size()));
    for (MediaItem& item : items) {
        sink(std::move(item));
    }
    return static_cast<ScanSummary>(items.size());
}

} // namespace corvel
