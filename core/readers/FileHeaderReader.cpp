/*
 * Builds photo items from the property dictionaries of an image's metadata. The file entry points
 * open a ConfinedFile and meet in readOpened, which loads the metadata, has mediaItem translate it
 * and then adds the file's name, format and size; readData takes the same route for bytes in
 * memory. mediaItem relies on small typed lookups that treat a missing key and a value of another
 * type alike as absent, and it passes many of the numbers through ValueRanges. No state is kept
 * between calls.
 */
#include "readers/FileHeaderReader.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>
#include <vector>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "readers/ImageMetadataReader.h"
#include "readers/ImageTypes.h"
#include "readers/ValueRanges.h"

namespace corvel::FileHeaderReader {

namespace {

// The pointer leads into the dictionary itself, so it holds only as long as the dictionary lives
// and the entry stays.
const PropertyValue* find(const PropertyDictionary& dictionary, std::string_view key)
{
    const auto it = dictionary.find(key);
    return it == dictionary.end() ? nullptr : &it->second;
}

std::optional<std::string> text(const PropertyDictionary& dictionary, std::string_view key)
{
    const PropertyValue* value = find(dictionary, key);
    // A number stored under the key is not converted to text; it counts as absent.
    if (value == nullptr || !std::holds_alternative<std::string>(*value)) {
        return std::nullopt;
    }
    return std::get<std::string>(*value);
}

std::optional<double> number(const PropertyDictionary& dictionary, std::string_view key)
{
    const PropertyValue* value = find(dictionary, key);
    if (value == nullptr || !std::holds_alternative<double>(*value)) {
        return std::nullopt;
    }
    return std::get<double>(*value);
}

std::optional<double> positiveNumber(const PropertyDictionary& dictionary, std::string_view key)
{
    const auto value = number(dictionary, key);
    // NaN fails this comparison too, so it is dropped along with zero and negative values.
    return value && *value > 0 ? value : std::nullopt;
}

// A number's integer value, truncated toward zero; absent when it has none.
std::optional<std::int64_t> integerValue(std::optional<double> value)
{
    // The limit lies just below 2^63 (about 9.22e18). Casting a larger value, an infinity or NaN
    // to a 64-bit integer would be undefined behaviour.
    if (!value || !std::isfinite(*value) || std::fabs(*value) >= 9.2e18) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(*value);
}

std::optional<std::int64_t> integer(const PropertyDictionary& dictionary, std::string_view key)
{
    return integerValue(number(dictionary, key));
}

// A number's standard text: an integral value gives its decimal digits, any other the shortest
// decimal that reads back the same.
std::string numberText(double value)
{
    // An integer needs at most 20 characters and the shortest form of a double at most 24, so the
    // conversion cannot run out of room and its error code is not consulted.
    char buffer[32];
    // Comparing back tells whole numbers from the rest: 2.0 gives "2" and 0.5 gives "0.5", while
    // negative zero comes out as "0".
    const auto integral = integerValue(value);
    const auto result = integral && static_cast<double>(*integral) == value
                            ? std::to_chars(buffer, buffer + sizeof buffer, *integral)
                            : std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::optional<std::string> numberAsText(const PropertyDictionary& dictionary, std::string_view key)
{
    const auto value = number(dictionary, key);
    return value ? std::optional(numberText(*value)) : std::nullopt;
}

// Works on whole code points, so wide blanks such as U+3000 are removed and no character is cut in
// half. The result is a view into the caller's text and must not outlive it.
std::string_view trimmed(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t start = 0;
    while (start < length) {
        std::int32_t next = start;
        UChar32 c = 0;
        U8_NEXT(bytes, next, length, c);
        // A negative code point means malformed UTF-8; trimming stops there and keeps those bytes.
        if (c < 0 || !u_isUWhiteSpace(c)) {
            break;
        }
        start = next;
    }
    std::int32_t end = length;
    // Stopping at `start` keeps the two scans from crossing when the text is all blanks, which
    // then gives an empty view.
    while (end > start) {
        std::int32_t previous = end;
        UChar32 c = 0;
        U8_PREV(bytes, start, previous, c);
        if (c < 0 || !u_isUWhiteSpace(c)) {
            break;
        }
        end = previous;
    }
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

std::optional<std::string> trimmedText(const PropertyDictionary& dictionary, std::string_view key)
{
    const auto value = text(dictionary, key);
    if (!value) {
        return std::nullopt;
    }
    const std::string_view inner = trimmed(*value);
    // Text made only of blanks is reported as absent, not as an empty string.
    return inner.empty() ? std::nullopt : std::optional<std::string>(inner);
}

// The first of the dictionaries' keys that holds a text; later keys are not consulted after it.
std::optional<std::string> firstText(
    std::initializer_list<std::pair<const PropertyDictionary*, std::string_view>> candidates)
{
    for (const auto& [dictionary, key] : candidates) {
        if (auto value = text(*dictionary, key)) {
            return value;
        }
    }
    return std::nullopt;
}

// The sign a GPS reference gives: 1 for the positive letter or no reference at all, -1 for the
// negative letter; absent for any other reference, which no camera writes.
std::optional<double> signOf(
    const PropertyDictionary& gps, std::string_view key, std::string_view positive, std::string_view negative)
{
    // Presence is checked apart from type: a reference stored as a number is there but matches
    // neither letter, so it gives no sign instead of passing for a missing one.
    const PropertyValue* value = find(gps, key);
    if (value == nullptr) {
        return 1.0;
    }
    const auto reference = text(gps, key);
    if (reference == positive) {
        return 1.0;
    }
    if (reference == negative) {
        return -1.0;
    }
    return std::nullopt;
}

void readPosition(const PropertyDictionary& gps, MediaItem& item)
{
    const auto latitude = number(gps, "Latitude");
    const auto longitude = latitude ? number(gps, "Longitude") : std::nullopt;
    // Coordinates are set as a pair or not at all; every early return leaves the item's position
    // untouched.
    if (!latitude || !longitude) {
        return;
    }
    const auto latitudeSign = signOf(gps, "LatitudeRef", "N", "S");
    const auto longitudeSign = signOf(gps, "LongitudeRef", "E", "W");
    if (!latitudeSign || !longitudeSign) {
        return;
    }
    // The sign is applied before the check: 33.5 with reference "S" is checked as -33.5.
    const auto position = ValueRanges::position(*latitudeSign * *latitude, *longitudeSign * *longitude);
    if (!position) {
        return;
    }
    item.latitude = position->latitude;
    item.longitude = position->longitude;
}

// EXIF stores the altitude reference as a byte (1: below sea level); a text "1" counts the same.
bool isBelowSeaLevel(const PropertyDictionary& gps)
{
    // An absent optional equals neither value, so a missing reference means above sea level.
    return text(gps, "AltitudeRef") == "1" || number(gps, "AltitudeRef") == 1.0;
}

void readAttributes(const ImageProperties& properties, MediaItem& item)
{
    auto& attributes = item.attributes;
    if (auto altitude = number(properties.gps, "Altitude")) {
        attributes.insert_or_assign(
            "altitude", AttributeValue::real(isBelowSeaLevel(properties.gps) ? -*altitude : *altitude));
    }
    if (auto direction = number(properties.gps, "ImgDirection")) {
        attributes.insert_or_assign("direction", AttributeValue::real(*direction));
    }
    // The choice of source looks at the untrimmed text: a blank BodySerialNumber still rules out
    // the exifAux value, and the attribute is then left out.
    const auto serial = text(properties.exif, "BodySerialNumber") ? trimmedText(properties.exif, "BodySerialNumber")
                                                                  : trimmedText(properties.exifAux, "SerialNumber");
    if (serial) {
        attributes.insert_or_assign("serialNumber", AttributeValue::text(*serial));
    }
    // Zero and negative distances are left out, whereas the exposure bias below keeps both, since
    // they are valid corrections.
    if (auto distance = positiveNumber(properties.exif, "SubjectDistance")) {
        attributes.insert_or_assign("focusDistance", AttributeValue::real(*distance));
    }
    if (auto bias = number(properties.exif, "ExposureBiasValue")) {
        attributes.insert_or_assign("exposureBias", AttributeValue::real(*bias));
    }
    // The numeric code is kept as text, so a program of 2.0 is stored as "2".
    if (auto program = numberAsText(properties.exif, "ExposureProgram")) {
        attributes.insert_or_assign("exposureProgram", AttributeValue::text(*program));
    }
    if (auto metering = numberAsText(properties.exif, "MeteringMode")) {
        attributes.insert_or_assign("meteringMode", AttributeValue::text(*metering));
    }
    if (auto lensMake = trimmedText(properties.exif, "LensMake")) {
        attributes.insert_or_assign("lensMake", AttributeValue::text(*lensMake));
    }
}

std::optional<std::int64_t> firstIso(const PropertyDictionary& exif)
{
    const PropertyValue* value = find(exif, "ISOSpeedRatings");
    // Only a list qualifies; a single number under this key is treated as absent. From a list of
    // several, the first entry alone is used.
    if (value == nullptr || !std::holds_alternative<std::vector<double>>(*value)) {
        return std::nullopt;
    }
    const auto& values = std::get<std::vector<double>>(*value);
    return values.empty() ? std::nullopt : ValueRanges::iso(integerValue(values.front()));
}

// Many cameras write only the APEX aperture value; its f-number is 2^(value / 2), given to one
// decimal as the camera prints it (4.97 is f/5.6).
std::optional<double> aperture(const PropertyDictionary& exif)
{
    // A numeric FNumber settles the matter, whatever ValueRanges::aperture makes of it;
    // ApertureValue is consulted only without one.
    if (const auto fNumber = number(exif, "FNumber")) {
        return ValueRanges::aperture(fNumber);
    }
    const auto apex = number(exif, "ApertureValue");
    if (!apex) {
        return std::nullopt;
    }
    // For 4.97 the power is 2^2.485, about 5.598; times 10 and rounded that is 56, which gives
    // 5.6.
    return ValueRanges::aperture(std::round(std::exp2(*apex / 2) * 10) / 10);
}

} // namespace

bool isSupportedImage(const std::filesystem::path& file)
{
    return ImageTypes::isReadableExtension(ImageTypes::extensionOf(file));
}

bool isRaw(const std::filesystem::path& file)
{
    return ImageTypes::isRawExtension(ImageTypes::extensionOf(file));
}

std::optional<MediaItem> readFile(const std::filesystem::path& file, std::string sourceItemId)
{
    std::optional<FileHeader> header = readFileHeader(file, std::move(sourceItemId));
    return header ? std::optional<MediaItem>(std::move(header->item)) : std::nullopt;
}

std::optional<FileHeader> readFileHeader(const std::filesystem::path& file, std::string sourceItemId)
{
    // The temporary ConfinedFile lives until the whole expression ends, so its descriptor stays
    // open while readOpened uses it.
    return readOpened(ConfinedFile::openPath(file), file.filename(), std::move(sourceItemId));
}

std::optional<FileHeader> readFileHeader(int folder, const std::filesystem::path& relative, std::string sourceItemId)
{
    return readOpened(ConfinedFile::open(folder, relative), relative.filename(), std::move(sourceItemId));
}

std::optional<FileHeader> readOpened(
    const ConfinedFile& file, const std::filesystem::path& name, std::string sourceItemId)
{
    if (!file.isOpen()) {
        return std::nullopt;
    }
    const auto metadata = ImageMetadataReader::readDescriptor(file.descriptor(), file.size(), name.string());
    if (!metadata) {
        return std::nullopt;
    }
    FileHeader header{mediaItem(metadata->properties, std::move(sourceItemId)), metadata->droppedTexts};
    // These three come from the file, not its metadata, so they are filled in after mediaItem has
    // built the item.
    header.item.fileName = name.filename().string();
    header.item.fileFormat = ImageTypes::fileFormat(name);
    header.item.fileSize = file.size();
    return header;
}

std::optional<MediaItem> readData(std::span<const std::uint8_t> bytes, std::string sourceItemId)
{
    const auto metadata = ImageMetadataReader::readData(bytes);
    if (!metadata) {
        return std::nullopt;
    }
    MediaItem item = mediaItem(metadata->properties, std::move(sourceItemId));
    item.fileSize = static_cast<std::int64_t>(bytes.size());
    // With no file name to go by, the format comes from what the reader detected in the bytes.
    item.fileFormat = metadata->formatExtension;
    return item;
}

MediaItem mediaItem(const ImageProperties& properties, std::string sourceItemId)
{
    // The names bind by position: the order here must match the member order of ImageProperties,
    // or the dictionaries would be swapped without a compile error.
    const auto& [top, tiff, exif, exifAux, gps] = properties;
    MediaItem item(std::move(sourceItemId), MediaKind::photo);
    item.makeRaw = text(tiff, "Make");
    item.modelRaw = text(tiff, "Model");
    // As with the serial number, a LensModel text in exif wins even when it is blank, and the lens
    // is then absent.
    item.lens = text(exif, "LensModel") ? trimmedText(exif, "LensModel") : trimmedText(exifAux, "LensModel");
    // The first text found decides alone: if DateTimeOriginal holds zeros, the date stays absent
    // and DateTimeDigitized is not tried.
    const auto date = firstText({{&exif, "DateTimeOriginal"}, {&exif, "DateTimeDigitized"}, {&tiff, "DateTime"}});
    item.captureDate = date ? captureDateText(*date) : std::nullopt;
    item.orientation = numberAsText(top, "Orientation");
    item.focalLength = ValueRanges::focalLength(number(exif, "FocalLength"));
    item.focalLength35 = ValueRanges::focalLength(number(exif, "FocalLenIn35mmFilm"));
    item.aperture = aperture(exif);
    item.exposureTime = ValueRanges::exposureTime(number(exif, "ExposureTime"));
    item.iso = firstIso(exif);
    if (const auto flash = integer(exif, "Flash")) {
        // Only the lowest bit tells whether the flash fired; higher bits carry other details. A
        // value of 25 gives true and 24 gives false.
        item.flashFired = (*flash & 1) != 0;
    }
    readPosition(gps, item);
    item.width = ValueRanges::pixels(integer(top, "PixelWidth"));
    item.height = ValueRanges::pixels(integer(top, "PixelHeight"));
    readAttributes(properties, item);
    return item;
}

// Cameras without a clock write zeros or blanks, and damaged files anything at all; only a real
// date and time is a capture date.
std::optional<std::string> captureDateText(std::string_view text)
{
    // Trimming comes first so that leading blanks cannot shift the fixed positions. Indexes 4 and
    // 7 separate year, month and day, and index 10 separates date from time: "2003:06:01 17:39:26"
    // becomes "2003-06-01T17:39:26".
    std::optional<std::array<std::string_view, 19>> characters = ValueRanges::dateTimeCharacters(trimmed(text));
    if (!characters) {
        return std::nullopt;
    }
    (*characters)[4] = "-";
    (*characters)[7] = "-";
    (*characters)[10] = "T";
    std::string result;
    for (const std::string_view character : *characters) {
        result += character;
    }
    return result;
}

} // namespace corvel::FileHeaderReader
