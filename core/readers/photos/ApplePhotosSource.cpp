/*
 * Turns a list of photo assets into media items and passes them one by one to the sink. For each
 * asset the modification date is first made into text and compared with the one kept in the
 * previous item; a match with finished camera details hands that item on, anything else builds a
 * new one. The previous items are loaded from the store beforehand and passed to the constructor.
 * Since the comparison is between texts, the same date must give the same text on every scan.
 */
#include "readers/photos/ApplePhotosSource.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <mutex>

#include "platform/DatabaseConnection.h"
#include "readers/ValueRanges.h"
#include "store/DateTimeText.h"
#include "store/MediaStore.h"
#include "store/ReaderRules.h"

namespace corvel {

namespace {

constexpr const char* modifiedKey = "photos.modified";

// Both the date text and a state of read or library are required. A failed or not local photo is
// therefore built anew, without a header state, and becomes pending again.
bool isReusable(const MediaItem& previous, const std::string& modified)
{
    const auto stored = previous.attributes.find(modifiedKey);
    if (stored == previous.attributes.end() || !stored->second.isText() || *stored->second.asText() != modified) {
        return false;
    }
    const std::optional<ApplePhotosHeader::State> state = ApplePhotosHeader::state(previous);
    return state == ApplePhotosHeader::State::read || state == ApplePhotosHeader::State::library;
}

// The calendar fields of a moment in the given offset from UTC, else in this computer's zone.
std::optional<std::tm> clockTime(std::time_t seconds, std::optional<std::int64_t> zoneOffset)
{
    std::tm fields{};
    if (zoneOffset) {
        // Shifting the moment and then reading it as UTC yields the clock at that offset: 05:00
        // UTC with an offset of 7200 reads 07:00.
        const std::time_t shifted = seconds + static_cast<std::time_t>(*zoneOffset);
        return ::gmtime_r(&shifted, &fields) == nullptr ? std::nullopt : std::optional(fields);
    }
    // The time zone is read once per process, like a formatter built on first use.
    static std::once_flag zoneRead;
    // `localtime_r` is not required to read the zone setting itself, so `tzset` must have run
    // first; the flag keeps threads from running it at the same time.
    std::call_once(zoneRead, [] { ::tzset(); });
    return ::localtime_r(&seconds, &fields) == nullptr ? std::nullopt : std::optional(fields);
}

} // namespace

ApplePhotosSource::ApplePhotosSource(
    std::vector<PhotoAsset> assets, std::unordered_map<std::string, MediaItem> previous, CountryFill fillCountry)
    : m_assets(std::move(assets))
    , m_previous(std::move(previous))
    , m_fillCountry(std::move(fillCountry))
{ }

ApplePhotosSource::ScanSummary ApplePhotosSource::scan(const ItemSink& sink)
{
    for (const PhotoAsset& asset : m_assets) {
        const auto previous = m_previous.find(asset.id);
        sink(mediaItem(asset, previous == m_previous.end() ? nullptr : &previous->second));
    }
    return static_cast<ScanSummary>(m_assets.size());
}

ApplePhotosSource::ScanSummary ApplePhotosSource::scanReportingTotal(const TotalCallback& total, const ItemSink& sink)
{
    // The total is reported before the first item reaches the sink.
    total(static_cast<std::int64_t>(m_assets.size()));
    return scan(sink);
}

MediaItem ApplePhotosSource::mediaItem(const PhotoAsset& asset, const MediaItem* previous) const
{
    const std::string modified = modificationText(asset.modificationDate);
    if (previous != nullptr && isReusable(*previous, modified)) {
        return *previous;
    }
    // The screenshot flag overrides the asset's own kind, which also keeps the item out of the
    // header pass, as that takes photos only.
    const bool screenshot = asset.flags.contains(PhotoAsset::Flag::screenshot);
    MediaItem item(asset.id, screenshot ? MediaKind::screenshot : asset.kind);
    if (asset.creationDate) {
        item.captureDate = captureDateText(*asset.creationDate, asset.timeZoneOffset);
    }
    if (const auto position = ValueRanges::position(asset.latitude, asset.longitude)) {
        item.latitude = position->latitude;
        item.longitude = position->longitude;
    }
    item.width = asset.width;
    item.height = asset.height;
    item.duration = asset.duration;
    // A photo that is not a favorite gets no rating at all, rather than a low one.
    if (asset.isFavorite) {
        item.rating = 5;
    }
    for (PhotoAsset::Flag flag : asset.flags) {
        if (flag != PhotoAsset::Flag::screenshot) {
            item.attributes.insert_or_assign("photos." + std::string(rawValue(flag)), AttributeValue::integer(1));
        }
    }
    // The next scan compares this text in `isReusable`; without it no item could be reused.
    item.attributes.insert_or_assign(modifiedKey, AttributeValue::text(modified));
    if (item.latitude && item.longitude && m_fillCountry) {
        m_fillCountry(item);
    }
    return item;
}

std::unordered_map<std::string, MediaItem> ApplePhotosSource::previousItems(MediaStore& store)
{
    return store.writer().read([](DatabaseConnection& db) {
        std::unordered_map<std::string, MediaItem> previous;
        const std::vector<SourceRecord> sources = MediaStore::fetchSources(db);
        const auto own = std::find_if(
            sources.begin(), sources.end(), [](const SourceRecord& source) { return source.kind == kind; });
        // Items of older reader rules are all made again, so that the passes read them anew.
        if (own == sources.end() || !ReaderRules::isCurrent(db, own->id)) {
            return previous;
        }
        for (MediaItem& item : MediaStore::readItems(db, own->id)) {
            // The id is copied before the item is moved from. Should an id occur twice,
            // `try_emplace` keeps the first item.
            const std::string id = item.sourceItemId;
            previous.try_emplace(id, std::move(item));
        }
        return previous;
    });
}

std::string ApplePhotosSource::modificationText(std::optional<double> modificationDate)
{
    const double seconds = modificationDate.value_or(0.0);
    // The longest fixed notation of a double, a tiny number with its leading zeros, takes about
    // 330 characters and fits.
    char buffer[400];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed);
    std::string text(buffer, error == std::errc() ? end : buffer);
    // The letters catch "nan" and "inf", which get no suffix. 1700000000 becomes "1700000000.0",
    // while 12.5 already has its point.
    if (text.find_first_of(".ni") == std::string::npos) {
        text += ".0";
    }
    return text;
}

std::optional<std::string> ApplePhotosSource::captureDateText(
    double secondsSince1970, std::optional<std::int64_t> zoneOffset)
{
    // Ten thousand years either way is safely inside time_t and tm; the calendar check below then
    // keeps years 1 to 9999.
    constexpr double limit = 3.2e11;
    // Tested before the cast below, because converting a NaN or a value too large for the integer
    // type is undefined.
    if (!std::isfinite(secondsSince1970) || std::fabs(secondsSince1970) > limit) {
        return std::nullopt;
    }
    // Rounds down, not towards zero, so that moments before 1970 stay in their own second: -0.5
    // becomes -1, which is 23:59:59 UTC on the last day of 1969.
    const auto seconds = static_cast<std::time_t>(std::floor(secondsSince1970));
    const std::optional<std::tm> clock = clockTime(seconds, zoneOffset);
    if (!clock) {
        return std::nullopt;
    }
    const std::tm& local = *clock;
    // `tm` counts years from 1900 and months from 0, so March 2024 is held as 124 and 2.
    if (!ValueRanges::isDateTime(
            local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec)) {
        return std::nullopt;
    }
    return dateTimeText(
        local.tm_year + 1900LL, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

} // namespace corvel
