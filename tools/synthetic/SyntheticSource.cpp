/*
 * Computes the items of an invented photo library from a seed and an index, storing none of them.
 * Each item gets its own random sequence, so it comes out the same whether asked for alone or
 * during a scan, and in whatever order. Within an item the fill functions draw from that one
 * sequence in turn: adding, dropping or moving a draw changes the values drawn after it for the
 * same seed. A scan builds the items one by one in index order and hands each to the sink.
 */
#include "SyntheticSource.h"

#include <array>
#include <charconv>
#include <string_view>

namespace corvel {

namespace {

// splitmix64: a fast, well-mixed sequence from any 64-bit state.
class Random {
public:
    explicit Random(std::uint64_t state) : m_state(state) { }

    std::uint64_t next()
    {
        // The state moves by an odd step and wraps at 64 bits, so it passes through every value
        // before repeating. The mixing below works on a copy and leaves the state alone.
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    /// A number in [0, bound).
    std::size_t below(std::size_t bound) { return static_cast<std::size_t>(next() % bound); }
    /// A double in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    // Uses up one draw whatever the answer. As unit() stays below 1, a probability of 1 always
    // succeeds and 0 never does.
    bool chance(double probability) { return unit() < probability; }

private:
    std::uint64_t m_state;
};

struct Camera {
    std::string_view make;
    std::string_view model;
    // Multiplies the real focal length to give the 35 mm equivalent.
    double cropFactor;
    bool phone;
};

constexpr std::array<Camera, 16> cameras{{
    {"Canon", "Canon EOS 5D Mark IV", 1.0, false},
    {"Canon", "Canon EOS R6", 1.0, false},
    {"NIKON CORPORATION", "NIKON D750", 1.0, false},
    {"NIKON CORPORATION", "NIKON Z 6", 1.0, false},
    {"SONY", "ILCE-7M3", 1.0, false},
    {"SONY", "ILCE-6400", 1.5, false},
    {"FUJIFILM", "X-T4", 1.5, false},
    {"FUJIFILM", "X100V", 1.5, false},
    {"OLYMPUS CORPORATION", "E-M10MarkIII", 2.0, false},
    {"Panasonic", "DC-GH5", 2.0, false},
    {"LEICA CAMERA AG", "LEICA Q2", 1.0, false},
    {"RICOH IMAGING COMPANY, LTD.", "RICOH GR III", 1.5, false},
    {"Apple", "iPhone 13 Pro", 7.0, true},
    {"Apple", "iPhone 8", 7.6, true},
    {"samsung", "SM-G991B", 7.0, true},
    {"Google", "Pixel 7", 7.0, true},
}};

// Focal lengths are whole millimetres; a prime lens has the same shortest and longest.
struct Lens {
    std::string_view name;
    double shortest;
    double longest;
    double widestAperture;
};

constexpr std::array<Lens, 10> lenses{{
    {"EF24-70mm f/2.8L II USM", 24, 70, 2.8},
    {"EF70-200mm f/2.8L IS III USM", 70, 200, 2.8},
    {"RF35mm F1.8 MACRO IS STM", 35, 35, 1.8},
    {"NIKKOR Z 24-70mm f/4 S", 24, 70, 4.0},
    {"AF-S NIKKOR 50mm f/1.8G", 50, 50, 1.8},
    {"FE 85mm F1.8", 85, 85, 1.8},
    {"FE 16-35mm F4 ZA OSS", 16, 35, 4.0},
    {"XF23mmF2 R WR", 23, 23, 2.0},
    {"XF18-55mmF2.8-4 R LM OIS", 18, 55, 2.8},
    {"LUMIX G VARIO 12-60/F3.5-5.6", 12, 60, 3.5},
}};

// Coordinates are in degrees, negative to the south and west.
struct Place {
    std::string_view countryCode;
    std::string_view countryName;
    std::string_view city;
    double latitude;
    double longitude;
};

constexpr std::array<Place, 8> places{{
    {"FR", "France", "Paris", 48.8566, 2.3522},
    {"JP", "Japan", "Kyoto", 35.0116, 135.7681},
    {"US", "United States", "San Francisco", 37.7749, -122.4194},
    {"IS", "Iceland", "Reykjavik", 64.1466, -21.9426},
    {"IT", "Italy", "Rome", 41.9028, 12.4964},
    {"ZA", "South Africa", "Cape Town", -33.9249, 18.4241},
    {"AU", "Australia", "Sydney", -33.8688, 151.2093},
    {"DE", "Germany", "Berlin", 52.5200, 13.4050},
}};

constexpr std::array<std::string_view, 12> albumWords{"Holidays", "Family", "Portfolio", "Street", "Travel", "Wedding",
    "Birds", "Mountains", "Best of", "Prints", "Friends", "Archive"};
constexpr std::array<std::string_view, 20> keywordWords{"sunset", "beach", "portrait", "city", "night", "snow",
    "forest", "river", "bird", "dog", "cat", "car", "bridge", "market", "food", "concert", "sport", "flower", "fog",
    "rain"};
constexpr std::array<std::string_view, 6> peopleNames{"Anna", "Ben", "Chloé", "David", "Emma", "Farid"};
constexpr std::array<double, 9> apertures{1.8, 2.0, 2.8, 4.0, 5.6, 8.0, 11.0, 16.0, 1.6};
// In seconds.
constexpr std::array<double, 8> exposureTimes{
    1.0 / 4000, 1.0 / 1000, 1.0 / 250, 1.0 / 125, 1.0 / 60, 1.0 / 30, 0.5, 2.0};
constexpr std::array<std::int64_t, 8> isoValues{64, 100, 200, 400, 800, 1600, 3200, 6400};

// Pads with zeros but never cuts: 7 at width 4 gives "0007", and a longer value is written whole.
// The buffer has room for the 20 digits of the largest 64-bit value.
void appendPadded(std::string& text, std::uint64_t value, int width)
{
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    for (auto length = end - buffer; length < width; ++length) {
        text += '0';
    }
    text.append(buffer, end);
}

// A date and time from 1995 to 2024, written as the readers write capture dates.
std::string captureDate(Random& random)
{
    std::string text;
    text.reserve(19);
    appendPadded(text, 1995 + random.below(30), 4);
    text += '-';
    appendPadded(text, 1 + random.below(12), 2);
    text += '-';
    // Stopping at day 28 keeps the date valid in every month, February included.
    appendPadded(text, 1 + random.below(28), 2);
    text += 'T';
    appendPadded(text, random.below(24), 2);
    text += ':';
    appendPadded(text, random.below(60), 2);
    text += ':';
    appendPadded(text, random.below(60), 2);
    return text;
}

// Picks from none up to `most` words. Stepping by 7 repeats no word as long as 7 shares no factor
// with N and `most` is at most N, which holds for the lists of 12, 20 and 6 used here; check it
// again when a list changes length. With N = 20 and a start of 15, four picks are 15, 2, 9 and 16.
template <std::size_t N>
std::vector<std::string> pickDistinct(Random& random, const std::array<std::string_view, N>& words, std::size_t most)
{
    std::vector<std::string> picked;
    const std::size_t count = random.below(most + 1);
    const std::size_t start = random.below(N);
    for (std::size_t i = 0; i < count; ++i) {
        picked.emplace_back(words[(start + i * 7) % N]);
    }
    return picked;
}

void fillCamera(MediaItem& item, Random& random)
{
    const Camera& camera = cameras[random.below(cameras.size())];
    item.makeRaw = std::string(camera.make);
    item.modelRaw = std::string(camera.model);
    double focal = 0;
    if (camera.phone) {
        focal = random.chance(0.7) ? 5.7 : 2.2;
        // The cast cuts the fraction off, so 5.7 is named "5mm" while the focal length field keeps
        // 5.7.
        item.lens = std::string(camera.model) + " back camera " + std::to_string(static_cast<int>(focal)) + "mm";
        // One of 1.5, 1.8, 2.1 or 2.4.
        item.aperture = 1.5 + static_cast<double>(random.below(4)) * 0.3;
    } else {
        const Lens& lens = lenses[random.below(lenses.size())];
        item.lens = std::string(lens.name);
        // The + 1 makes the longest end reachable: 24-70 draws 0 to 46 and gives 24 to 70. For a
        // prime the bound is 1, not 0, which would divide by zero in below().
        focal = lens.shortest
                + static_cast<double>(random.below(static_cast<std::size_t>(lens.longest - lens.shortest) + 1));
        item.aperture = apertures[random.below(apertures.size())];
    }
    item.focalLength = focal;
    // Rounds to the nearest whole millimetre: 23 x 1.5 = 34.5 becomes 35.
    item.focalLength35 = static_cast<double>(static_cast<std::int64_t>(focal * camera.cropFactor + 0.5));
    item.exposureTime = exposureTimes[random.below(exposureTimes.size())];
    item.iso = isoValues[random.below(isoValues.size())];
    item.flashFired = random.chance(0.1);
}

void fillPlace(MediaItem& item, Random& random)
{
    // About four items in ten have no place at all; the others get coordinates, country and city
    // together.
    if (!random.chance(0.6)) {
        return;
    }
    const Place& place = places[random.below(places.size())];
    // Moves the point by up to 0.1 degree either way, so that photos of one city don't all share a
    // spot.
    item.latitude = place.latitude + (random.unit() - 0.5) * 0.2;
    item.longitude = place.longitude + (random.unit() - 0.5) * 0.2;
    item.countryCode = std::string(place.countryCode);
    item.countryName = std::string(place.countryName);
    item.city = std::string(place.city);
}

// Reads the item's kind, which must be set already. The index goes into the name, as in
// "IMG_000042.JPG", which keeps names apart within a library.
void fillFile(MediaItem& item, Random& random, std::int64_t index)
{
    const bool video = item.kind == MediaKind::video;
    std::string name = video ? "MOV_" : "IMG_";
    appendPadded(name, static_cast<std::uint64_t>(index), 6);
    name += video ? ".MOV" : (random.chance(0.3) ? ".CR3" : ".JPG");
    item.fileName = name;
    // Follows the extension just chosen, so that name and format agree.
    item.fileFormat = video ? "mov" : (name.ends_with(".CR3") ? "cr3" : "jpeg");
    item.fileSize = static_cast<std::int64_t>(500'000 + random.below(40'000'000));
    const bool landscape = random.chance(0.7);
    item.width = landscape ? 6000 : 4000;
    item.height = landscape ? 4000 : 6000;
    item.orientation = landscape ? "1" : "6";
    if (video) {
        item.duration = 1.0 + random.unit() * 120.0;
        item.frameRate = random.chance(0.5) ? 29.97 : 59.94;
    }
    if (random.chance(0.3)) {
        // 0 to 5; about seven items in ten are given no rating here.
        item.rating = static_cast<std::int64_t>(random.below(6));
    }
    if (random.chance(0.1)) {
        item.pickFlag = "picked";
    }
    item.isEdited = random.chance(0.25);
}

void fillLists(MediaItem& item, Random& random)
{
    item.albums = pickDistinct(random, albumWords, 2);
    item.keywords = pickDistinct(random, keywordWords, 4);
    item.people = pickDistinct(random, peopleNames, 1);
    item.attributes.emplace("serialNumber", AttributeValue::text("SN" + std::to_string(random.below(50))));
    item.attributes.emplace("exposureProgram", AttributeValue::integer(static_cast<std::int64_t>(random.below(8))));
    // Runs from -1 to +1 in steps of a third: a draw of 0 gives -1, 3 gives 0 and 6 gives +1.
    item.attributes.emplace("exposureBias", AttributeValue::real(static_cast<double>(random.below(7)) / 3.0 - 1.0));
}

} // namespace

SyntheticSource::SyntheticSource(std::uint64_t seed, std::int64_t count, std::string location)
    : m_seed(seed)
    , m_count(count)
    , m_location(std::move(location))
{ }

SyntheticSource::ScanSummary SyntheticSource::scan(const ItemSink& sink) const
{
    for (std::int64_t i = 0; i < m_count; ++i) {
        sink(item(i));
    }
    return m_count;
}

SyntheticSource::ScanSummary SyntheticSource::scanReportingTotal(const TotalCallback& total, const ItemSink& sink) const
{
    // The total is known without making an item, so it is reported before the first one reaches
    // the sink.
    total(m_count);
    return scan(sink);
}

// The index must not be negative, since it is cast to unsigned for the id and the file name.
MediaItem SyntheticSource::item(std::int64_t index) const
{
    // Under one seed, different indexes start from different states, and no state carries over
    // from one item to the next.
    Random random(m_seed * 0xD1B54A32D192ED03ULL + static_cast<std::uint64_t>(index));
    // This draw is thrown away, but it still counts: without it every item of a given seed would
    // change.
    random.next();
    const double roll = random.unit();
    // About 90% photos, 7% videos and 3% screenshots; a roll of 0.95 makes a video.
    const MediaKind kind = roll < 0.9 ? MediaKind::photo : (roll < 0.97 ? MediaKind::video : MediaKind::screenshot);
    std::string id = "item-";
    appendPadded(id, static_cast<std::uint64_t>(index), 8);
    MediaItem result(std::move(id), kind);
    if (random.chance(0.98)) {
        result.captureDate = captureDate(random);
    }
    // Screenshots never get camera data, and for them the chance isn't even drawn.
    if (kind != MediaKind::screenshot && random.chance(0.95)) {
        fillCamera(result, random);
    }
    fillPlace(result, random);
    fillFile(result, random, index);
    fillLists(result, random);
    return result;
}

} // namespace corvel
