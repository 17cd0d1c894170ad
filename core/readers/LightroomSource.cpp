/*
 * Turns decoded Lightroom catalogue documents into media items and passes each one to a sink. A
 * scan hands the library and the working folder to LightroomLibrary::read, whose callback moves
 * each document into mapDocuments; mediaItem then fills the typed fields first and the keyed
 * attributes second. Lookups chain through nested members without testing each level, and a value
 * that is missing or of another type ends as an empty optional. The JSON helpers at the end write
 * the two score maps that are kept as text attributes. The source itself holds only its two paths,
 * so nothing carries over from one document to the next.
 */
#include "readers/LightroomSource.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "readers/LightroomLibrary.h"
#include "readers/ValueRanges.h"
#include "store/ScanPhases.h"
#include "store/StoredText.h"
#include "vocabulary/UnicodeText.h"

namespace corvel {

namespace {

namespace fs = std::filesystem;

// A text of the catalogue as the store keeps it: one longer than the bound on stored texts is left
// out, as a value of another kind is.
std::optional<std::string_view> boundedText(const MessagePackValue& value)
{
    // The result is a view and not a copy, so it must not outlive the value it came from; both
    // callers below copy it at once.
    const auto string = value.stringValue();
    return string && StoredText::fits(*string) ? string : std::nullopt;
}

std::optional<std::string> text(const MessagePackValue& value)
{
    if (auto string = boundedText(value)) {
        return std::string(*string);
    }
    return std::nullopt;
}

// Blank text counts as absent: a value of spaces alone trims to nothing and gives no result. The
// length bound is tested before trimming, so surrounding spaces count towards it.
std::optional<std::string> trimmedText(const MessagePackValue& value)
{
    if (auto string = boundedText(value)) {
        std::string trimmed = UnicodeText::trimmed(*string);
        return trimmed.empty() ? std::nullopt : std::optional<std::string>(std::move(trimmed));
    }
    return std::nullopt;
}

// The member `key` of the entry with the smallest key of a non-empty map; later entries are never
// consulted. The map keeps its keys sorted, so that entry is the first.
const MessagePackValue& firstEntryMember(const MessagePackValue& container, std::string_view key)
{
    // Static because the function returns a reference: a local value would be gone before the
    // caller could read it.
    static const MessagePackValue nil;
    const MessagePackMap* map = container.mapValue();
    if (!map || map->empty()) {
        return nil;
    }
    return map->begin()->second.member(key);
}

std::string upperCased(std::string_view text)
{
    return UnicodeText::upper(text);
}

// The upper-cased extension without its dot: "IMG_1.dng" gives "DNG". A name without an extension,
// one that ends in a bare dot, and a name such as ".dng", which the path library takes as all
// stem, give no format.
std::optional<std::string> fileFormat(const std::optional<std::string>& fileName)
{
    if (!fileName) {
        return std::nullopt;
    }
    const std::string extension = fs::path(*fileName).extension().string();
    if (extension.size() <= 1) {
        return std::nullopt;
    }
    return upperCased(std::string_view(extension).substr(1));
}

// Normalising "/photos/Trip.lrlibrary/" keeps the final separator, and such a path has an empty
// file name, so stem() would be empty too. Taking the parent path drops just that separator. A
// bare root has no relative part and is left alone, since nothing could be cut from it.
fs::path withoutTrailingSeparator(const fs::path& path)
{
    fs::path normal = path.lexically_normal();
    if (!normal.has_filename() && normal.has_relative_path()) {
        normal = normal.parent_path();
    }
    return normal;
}

// The catalogue's own text, passed on as it stands when it begins with a real date and time.
std::optional<std::string> captureDate(const MessagePackValue& value)
{
    // Trimming serves the check alone; the date returned still has any spaces that surrounded it.
    std::optional<std::string> date = text(value);
    if (!date || !ValueRanges::dateTimeCharacters(UnicodeText::trimmed(*date))) {
        return std::nullopt;
    }
    return date;
}

void fillFields(MediaItem& item, const MessagePackValue& content)
{
    const MessagePackValue& xmp = content.member("xmp");
    const MessagePackValue& tiff = xmp.member("tiff");
    const MessagePackValue& exif = xmp.member("exif");
    const MessagePackValue& location = content.member("location");
    const MessagePackValue& importSource = content.member("importSource");
    const MessagePackValue& video = content.member("video");

    item.captureDate = captureDate(content.member("captureDate"));
    item.makeRaw = text(tiff.member("Make"));
    item.modelRaw = text(tiff.member("Model"));
    item.lens = trimmedText(xmp.member("aux").member("Lens"));
    item.orientation = text(tiff.member("Orientation"));
    item.focalLength = ValueRanges::focalLength(exif.member("FocalLength").numberOrRatio());
    item.focalLength35 = ValueRanges::focalLength(exif.member("FocalLengthIn35mmFilm").numberOrRatio());
    item.aperture = ValueRanges::aperture(exif.member("FNumber").numberOrRatio());
    item.exposureTime = ValueRanges::exposureTime(exif.member("ExposureTime").numberOrRatio());
    item.iso = ValueRanges::iso(exif.member("ISOSpeedRatings").intValue());
    item.flashFired = exif.member("FlashFired").boolValue();
    // Both coordinates go in together and come back as one result, so the item gets a latitude and
    // a longitude or neither.
    if (const auto position = ValueRanges::position(
            location.member("latitude").doubleValue(), location.member("longitude").doubleValue())) {
        item.latitude = position->latitude;
        item.longitude = position->longitude;
    }
    if (auto code = trimmedText(location.member("isoCountryCode"))) {
        item.countryCode = upperCased(*code);
    }
    item.countryName = trimmedText(location.member("country"));
    item.state = trimmedText(location.member("state"));
    item.city = trimmedText(location.member("city"));
    item.width = ValueRanges::pixels(importSource.member("originalWidth").intValue());
    item.height = ValueRanges::pixels(importSource.member("originalHeight").intValue());
    item.fileName = text(importSource.member("fileName"));
    // Must come after the file name has been set, since the format is derived from the item's own
    // field.
    item.fileFormat = fileFormat(item.fileName);
    item.fileSize = ValueRanges::fileSize(importSource.member("fileSize").intValue());
    // Read for photos as well as videos; a document without these members leaves both fields
    // empty.
    item.duration = video.member("duration").numberOrRatio();
    item.frameRate = video.member("frameRate").numberOrRatio();
    item.rating = firstEntryMember(content.member("ratings"), "rating").intValue();
    item.pickFlag = text(firstEntryMember(content.member("reviews"), "flag"));
    // Without a develop map the field stays as the item was built, which keeps "unknown" apart
    // from "not edited". With one, any userUpdated value that is not nil means edited, whatever
    // its type.
    if (content.member("develop").mapValue()) {
        item.isEdited = !content.member("develop").member("userUpdated").isNil();
    }
}

// Picks the attribute type from the optional's value type at compile time. A flag is stored as the
// integer 1 or 0, and a type that is not bool, double or std::int64_t is taken as text, so a new
// numeric type needs a branch of its own.
template <typename Value> void setIfPresent(MediaItem& item, const char* key, const std::optional<Value>& value)
{
    if (!value) {
        return;
    }
    if constexpr (std::is_same_v<Value, bool>) {
        item.attributes.emplace(key, AttributeValue::integer(*value ? 1 : 0));
    } else if constexpr (std::is_same_v<Value, double>) {
        item.attributes.emplace(key, AttributeValue::real(*value));
    } else if constexpr (std::is_same_v<Value, std::int64_t>) {
        item.attributes.emplace(key, AttributeValue::integer(*value));
    } else {
        item.attributes.emplace(key, AttributeValue::text(*value));
    }
}

// Keeps just the members that read as integers and drops the others. When none is left the
// attribute is absent, not an empty object.
std::optional<std::string> aestheticsText(const MessagePackValue& aesthetics)
{
    const MessagePackMap* map = aesthetics.mapValue();
    if (!map) {
        return std::nullopt;
    }
    std::map<std::string, double> scores;
    for (const auto& [key, value] : *map) {
        if (auto integer = value.intValue(); integer && StoredText::fits(key)) {
            // Widened to double so that both score maps can share jsonObjectText; whole numbers
            // below 1e15 are still written without a fraction, so 73 stays 73.
            scores.emplace(key, static_cast<double>(*integer));
        }
    }
    if (scores.empty()) {
        return std::nullopt;
    }
    return LightroomSource::jsonObjectText(scores);
}

// An absent or empty map gives no attribute, but a map with entries of which none qualifies gives
// "{}", unlike aestheticsText.
std::optional<std::string> autoTagsText(const MessagePackValue& tags)
{
    const MessagePackMap* map = tags.mapValue();
    if (!map || map->empty()) {
        return std::nullopt;
    }
    std::map<std::string, double> confidences;
    for (const auto& [key, value] : *map) {
        if (auto number = value.doubleValue(); number && StoredText::fits(key)) {
            confidences.emplace(key, *number);
        }
    }
    return LightroomSource::jsonObjectText(confidences);
}

void fillAttributes(MediaItem& item, const MessagePackValue& content)
{
    const MessagePackValue& xmp = content.member("xmp");
    const MessagePackValue& aux = xmp.member("aux");
    const MessagePackValue& exif = xmp.member("exif");
    const MessagePackValue& location = content.member("location");
    const MessagePackValue& importSource = content.member("importSource");
    const MessagePackValue& aesthetics = content.member("aesthetics");

    setIfPresent(item, "focusDistance", aux.member("ApproximateFocusDistance").numberOrRatio());
    setIfPresent(item, "serialNumber", text(aux.member("SerialNumber")));
    setIfPresent(item, "isMergedHDR", aux.member("IsMergedHDR").boolValue());
    setIfPresent(item, "isMergedPanorama", aux.member("IsMergedPanorama").boolValue());
    setIfPresent(item, "isAppleProRAW", xmp.member("dng").member("IsAppleProRAW").boolValue());
    setIfPresent(item, "exposureProgram", text(exif.member("ExposureProgram")));
    setIfPresent(item, "meteringMode", text(exif.member("MeteringMode")));
    setIfPresent(item, "exposureBias", exif.member("ExposureBiasValue").numberOrRatio());
    setIfPresent(item, "altitude", location.member("altitude").doubleValue());
    setIfPresent(item, "direction", location.member("direction").doubleValue());
    setIfPresent(item, "lightroom.importedOnDevice", text(importSource.member("importedOnDevice")));
    setIfPresent(item, "lightroom.importTimestamp", text(importSource.member("importTimestamp")));
    setIfPresent(item, "lightroom.contentType", text(importSource.member("contentType")));
    // An integer score is stored alone here and also appears among the members of the JSON text
    // set next.
    setIfPresent(item, "lightroom.aesthetics.score", aesthetics.member("score").intValue());
    setIfPresent(item, "lightroom.aesthetics", aestheticsText(aesthetics));
    setIfPresent(item, "lightroom.autoTags", autoTagsText(content.member("autoTags").member("tags")));
}

} // namespace

// Stores the paths without touching the disk; reading starts with a scan.
LightroomSource::LightroomSource(fs::path library, fs::path workingDirectory)
    : m_library(std::move(library))
    , m_workingDirectory(std::move(workingDirectory))
{ }

std::string LightroomSource::name() const
{
    // Only the last extension goes: "Trip.v2.lrlibrary/" gives "Trip.v2".
    return withoutTrailingSeparator(m_library).stem().string();
}

std::string LightroomSource::location() const
{
    return withoutTrailingSeparator(m_library).string();
}

LightroomReadSummary LightroomSource::scan(const ItemSink& sink) const
{
    // An empty callback drops the total, so both kinds of scan run through the same code.
    return scanReportingTotal([](std::int64_t) {}, sink);
}

LightroomReadSummary LightroomSource::scanReportingTotal(const TotalCallback& total, const ItemSink& sink) const
{
    // The lambda holds the sink by reference, so it may be called only while this call is running.
    // Each document is moved through, which spares a copy of its decoded tree.
    return LightroomLibrary::read(m_library, m_workingDirectory, total,
        [&sink](LightroomDocument document) { mapDocuments(std::move(document), sink); });
}

void LightroomSource::mapDocuments(LightroomDocument document, const ItemSink& sink)
{
    // The argument is complete before the sink is called, so time spent in the sink is not counted
    // as mapping.
    sink(ScanPhases::measure("map to media items", [&] { return mediaItem(document); }));
}

MediaItem LightroomSource::mediaItem(const LightroomDocument& document)
{
    // Every subtype other than video becomes a photo.
    MediaItem item(
        document.fullDocId, document.subtype == LightroomAssetSubtype::video ? MediaKind::video : MediaKind::photo);
    // Content that is not a map still gives an item, with nothing but its identifier and kind.
    if (!document.content.mapValue()) {
        return item;
    }
    fillFields(item, document.content);
    fillAttributes(item, document.content);
    return item;
}

std::string LightroomSource::jsonObjectText(const std::map<std::string, double>& object)
{
    std::string json = "{";
    for (const auto& [key, value] : object) {
        // The text is longer than the opening brace once a member has been written, so each member
        // but the first gets a comma before it, as in {"a":1,"b":0.5}.
        if (json.size() > 1) {
            json.push_back(',');
        }
        json += jsonStringText(key);
        json.push_back(':');
        json += jsonNumberText(value);
    }
    json.push_back('}');
    return json;
}

std::string LightroomSource::jsonStringText(std::string_view text)
{
    static constexpr char hexDigits[] = "0123456789abcdef";
    std::string json = "\"";
    // Room for the text and its two quotes; escapes may make the string grow beyond it.
    json.reserve(text.size() + 2);
    for (char c : text) {
        switch (c) {
        case '\b':
            json += "\\b";
            break;
        case '\t':
            json += "\\t";
            break;
        case '\n':
            json += "\\n";
            break;
        case '\f':
            json += "\\f";
            break;
        case '\r':
            json += "\\r";
            break;
        case '"':
        // The slash is escaped too, which JSON allows but does not require: a/b is written as
        // a\/b. Changing this would change the stored text.
        case '/':
        case '\\':
            json.push_back('\\');
            json.push_back(c);
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                json += "\\u00";
                json.push_back(hexDigits[(c >> 4) & 0x0f]);
                json.push_back(hexDigits[c & 0x0f]);
            } else {
                json.push_back(c);
            }
        }
    }
    json.push_back('"');
    return json;
}

std::string LightroomSource::jsonNumberText(double value)
{
    // JSON has no notation for infinity or NaN, and to_chars would write them as words.
    if (!std::isfinite(value)) {
        return "null";
    }
    char buffer[32];
    std::to_chars_result result{};
    // The bound also keeps the cast to a 64-bit integer in range. So 3.0 gives 3, negative zero
    // gives 0, 0.25 stays 0.25, and 1e15 itself takes the other branch and gives 1e+15.
    if (value == std::round(value) && std::fabs(value) < 1e15) {
        result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(value));
    } else {
        result = std::to_chars(buffer, buffer + sizeof buffer, value);
    }
    return std::string(buffer, result.ptr);
}

} // namespace corvel
