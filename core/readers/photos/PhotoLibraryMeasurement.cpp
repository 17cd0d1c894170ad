/*
 * Times two stages of a library import and turns the figures into a text report. The asset list is
 * fetched once and then used twice: mapped in full to time the country lookup, and narrowed to
 * ordinary photos from which a sample is drawn for header reads. The headers are read in slices,
 * merged by identifier and tallied. The sample's time and its count of local originals are then
 * scaled up to the whole photo count.
 */
#include "readers/photos/PhotoLibraryMeasurement.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <vector>

#include "readers/photos/ApplePhotosSource.h"

namespace corvel::PhotoLibraryMeasurement {

namespace {

using Clock = std::chrono::steady_clock;
// The most identifiers passed in one `headers` call; a sample of 250 is read as 100, 100 and 50.
constexpr std::size_t headerSlice = 100;

// `to_chars` ignores the locale, so the decimal sign is a point everywhere. A value whose digits
// do not fit the buffer comes out as "?".
std::string fixed(double value, int precision)
{
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    return error == std::errc() ? std::string(buffer, end) : std::string("?");
}

double seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// Takes every step-th photo so that the sample spreads over the list instead of taking its start.
// With 10 photos and a sample of 3 the step is 3 and the indices are 0, 3 and 6; the size test
// stops the loop before 9. A negative size counts as 0 and gives an empty sample.
std::vector<std::string> sampleOf(const std::vector<std::string>& photos, std::int64_t sampleSize)
{
    const auto n = static_cast<std::int64_t>(photos.size());
    const std::int64_t s = std::max<std::int64_t>(sampleSize, 0);
    std::vector<std::string> sample;
    if (s == 0) {
        return sample;
    }
    // With fewer photos than asked for, n / s would be 0 and the loop would add the first photo
    // again and again; a step of 1 takes each photo once.
    const std::int64_t step = n < s ? 1 : n / s;
    for (std::int64_t index = 0; index < n && static_cast<std::int64_t>(sample.size()) < s; index += step) {
        sample.push_back(photos[static_cast<std::size_t>(index)]);
    }
    return sample;
}

// The three "with" counts are subsets of `headers`; `headers`, `notLocal` and `failed` together
// add up to the number of results.
struct HeaderCounts {
    std::int64_t headers = 0;
    std::int64_t notLocal = 0;
    std::int64_t failed = 0;
    std::int64_t withModel = 0;
    std::int64_t withLens = 0;
    std::int64_t withFocalLength = 0;
};

HeaderCounts countResults(const PhotoLibrary::HeaderResults& results)
{
    HeaderCounts counts;
    for (const auto& [id, result] : results) {
        switch (result.outcome) {
        case PhotoLibrary::HeaderResult::Outcome::header:
            ++counts.headers;
            counts.withModel += result.item && result.item->modelRaw ? 1 : 0;
            counts.withLens += result.item && result.item->lens ? 1 : 0;
            counts.withFocalLength += result.item && result.item->focalLength ? 1 : 0;
            break;
        case PhotoLibrary::HeaderResult::Outcome::notLocal:
            ++counts.notLocal;
            break;
        case PhotoLibrary::HeaderResult::Outcome::failed:
            ++counts.failed;
            break;
        }
    }
    return counts;
}

} // namespace

std::string report(PhotoLibrary& library, std::int64_t sampleSize, const CountryFill& fillCountry)
{
    const Clock::time_point fetchStart = Clock::now();
    const std::vector<PhotoAsset> assets = library.fetchAssets();
    const Clock::duration fetchTime = Clock::now() - fetchStart;

    std::vector<std::string> photos;
    std::int64_t screenshots = 0;
    std::int64_t videos = 0;
    for (const PhotoAsset& asset : assets) {
        // The flag is tested before the kind, so a screenshot is counted only as such and is never
        // sampled for headers.
        if (asset.flags.contains(PhotoAsset::Flag::screenshot)) {
            ++screenshots;
        } else if (asset.kind == MediaKind::video) {
            ++videos;
        } else {
            photos.push_back(asset.id);
        }
    }

    const ApplePhotosSource mapper({}, {}, fillCountry);
    const Clock::time_point mapStart = Clock::now();
    std::int64_t withLatitude = 0;
    std::int64_t withCountry = 0;
    for (const PhotoAsset& asset : assets) {
        withLatitude += asset.latitude ? 1 : 0;
        // The mapped item is dropped once its country has been looked at; the mapping is done for
        // its duration and for this count.
        withCountry += mapper.mediaItem(asset, nullptr).countryName ? 1 : 0;
    }
    const Clock::duration mapTime = Clock::now() - mapStart;

    const std::vector<std::string> sample = sampleOf(photos, sampleSize);
    const Clock::time_point headerStart = Clock::now();
    PhotoLibrary::HeaderResults results;
    for (std::size_t offset = 0; offset < sample.size(); offset += headerSlice) {
        const auto end = sample.begin() + static_cast<std::ptrdiff_t>(std::min(offset + headerSlice, sample.size()));
        // `merge` keeps the result already held for an identifier and ignores a second one, so the
        // tallies count distinct identifiers.
        results.merge(library.headers({sample.begin() + static_cast<std::ptrdiff_t>(offset), end}));
    }
    const double headerSeconds = seconds(Clock::now() - headerStart);
    const HeaderCounts counts = countResults(results);

    const auto count = static_cast<std::int64_t>(sample.size());
    const auto photoCount = static_cast<std::int64_t>(photos.size());
    // The divisor is at least 1, so an empty sample reports 0 ms each instead of dividing by zero.
    const double perPhoto = headerSeconds / static_cast<double>(std::max<std::int64_t>(count, 1)) * 1000.0;
    std::string text = "access: " + std::string(accessName(library.access())) + "\n";
    text += "assets: " + std::to_string(assets.size()) + " (photos " + std::to_string(photoCount) + ", screenshots "
            + std::to_string(screenshots) + ", videos " + std::to_string(videos) + ")\n";
    text += "with location: " + std::to_string(withLatitude)
            + ", with a country after lookup: " + std::to_string(withCountry) + "\n";
    text += "pass one: fetch " + fixed(seconds(fetchTime), 3) + " seconds, map and country lookup "
            + fixed(seconds(mapTime), 3) + " seconds\n";
    text += "header sample: " + std::to_string(count) + " photos in " + fixed(headerSeconds, 2) + " s ("
            + fixed(perPhoto, 1) + " ms each)\n";
    text += "  original on this computer: " + std::to_string(counts.headers) + ", in iCloud only: "
            + std::to_string(counts.notLocal) + ", failed: " + std::to_string(counts.failed) + "\n";
    text += "  of those read: camera " + std::to_string(counts.withModel) + ", lens " + std::to_string(counts.withLens)
            + ", focal length " + std::to_string(counts.withFocalLength);
    // The projection assumes that the sample is typical. For 5000 photos and a sample of 200 the
    // scale is 25: 4 seconds of reading become 100 s, and 150 local originals become about 3750.
    // The casts drop fractions. Without a sample there is nothing to scale, and both lines are
    // left out.
    if (count > 0) {
        const double scale = static_cast<double>(photoCount) / static_cast<double>(count);
        text += "\nprojected full header pass for " + std::to_string(photoCount)
                + " photos: " + std::to_string(static_cast<std::int64_t>(headerSeconds * scale)) + " s";
        text += "\nprojected originals on this computer: about "
                + std::to_string(static_cast<std::int64_t>(static_cast<double>(counts.headers) * scale));
    }
    return text;
}

} // namespace corvel::PhotoLibraryMeasurement
