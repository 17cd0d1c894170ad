#include "readers/ImageMetadataReader.h"

#include "readers/DescriptorIo.h"

#include <algorithm>
#include <array>
#include <limits>
#include <mutex>
#include <vector>

#include <string_view>
#include <unistd.h>
#include <variant>

// exiv2 0.27 spells its owning pointers as std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

#include "readers/BmffExifReader.h"
#include "readers/BmffLayout.h"
#include "readers/CrwCaptureTime.h"
#include "readers/RawImageSize.h"
#include "readers/XmpAuxReader.h"
#include "store/StoredText.h"
#include "vocabulary/UnicodeText.h"

namespace corvel::ImageMetadataReader {

void setUpExiv2()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::enableBMFF(true);
    });
}

namespace {

// Where the metadata of a JPEG and most other formats lies.
constexpr std::size_t headBytes = 64 << 10;

enum class Group { ifd0, exif, gps };
enum class Reading { plain, list, degrees };

struct Wanted {
    Group group;
    std::uint16_t tag;
    std::string_view name;
    PropertyDictionary ImageProperties::*dictionary;
    Reading reading;
};

constexpr std::array kWanted{
    Wanted{Group::ifd0, 0x010f, "Make", &ImageProperties::tiff, Reading::plain},
    Wanted{Group::ifd0, 0x0110, "Model", &ImageProperties::tiff, Reading::plain},
    Wanted{Group::ifd0, 0x0132, "DateTime", &ImageProperties::tiff, Reading::plain},
    Wanted{Group::ifd0, 0x0112, "Orientation", &ImageProperties::top, Reading::plain},
    Wanted{Group::exif, 0x829a, "ExposureTime", &ImageProperties::exif, Reading::plain},
    Wanted{Group::exif, 0x829d, "FNumber", &ImageProperties::exif, Reading::plain},
    Wanted{Group::exif, 0x8822, "ExposureProgram", &ImageProperties::exif, Reading::plain},
    Wanted{Group::exif, 0x8827, "ISOSpeedRatings", &ImageProperties::exif, Reading::list},
    Wanted{Group::exif, 0x9003, "DateTimeOriginal", &ImageProperties::exif, Reading::plain},
    Wanted{Group::exif, 0x9004, "DateTimeDigitized", &ImageProperties::exif, Reading::plain},
    Wanted{Group::exif, 0x9202, "ApertureValue", &ImageProperties::exif, Reading::plain},
    Wanted{Group::exif, 0x9204, "ExposureBiasValue", &ImageProperties::exif, Reading::plain},
    Wanted{Group::exif, 0x9206, "SubjectDistance", &ImageProperties::exif, Reading::plain},
    Wanted{Group::exif, 0x9207, "MeteringMode", &ImageProperties::exif, Reading::plain},
    Wanted{Group::exif, 0x9209, "Flash", &ImageProperties::exif, Reading::plain},
    Wanted{Group::exif, 0x920a, "FocalLength", &ImageProperties::exif, Reading::plain},
    Wanted{Group::exif, 0xa405, "FocalLenIn35mmFilm", &ImageProperties::exif, Reading::plain},
    Wanted{Group::exif, 0xa431, "BodySerialNumber", &ImageProperties::exif, Reading::plain},
    Wanted{Group::exif, 0xa433, "LensMake", &ImageProperties::exif, Reading::plain},
    Wanted{Group::exif, 0xa434, "LensModel", &ImageProperties::exif, Reading::plain},
    Wanted{Group::gps, 0x0001, "LatitudeRef", &ImageProperties::gps, Reading::plain},
    Wanted{Group::gps, 0x0002, "Latitude", &ImageProperties::gps, Reading::degrees},
    Wanted{Group::gps, 0x0003, "LongitudeRef", &ImageProperties::gps, Reading::plain},
    Wanted{Group::gps, 0x0004, "Longitude", &ImageProperties::gps, Reading::degrees},
    Wanted{Group::gps, 0x0005, "AltitudeRef", &ImageProperties::gps, Reading::plain},
    Wanted{Group::gps, 0x0006, "Altitude", &ImageProperties::gps, Reading::plain},
    Wanted{Group::gps, 0x0011, "ImgDirection", &ImageProperties::gps, Reading::plain},
};

std::optional<Group> groupOf(const std::string& groupName)
{
    if (groupName == "Image") {
        return Group::ifd0;
    }
    if (groupName == "Photo") {
        return Group::exif;
    }
    if (groupName == "GPSInfo") {
        return Group::gps;
    }
    return std::nullopt;
}

template <typename Rational> std::optional<double> ratio(const Exiv2::Value& value, long index)
{
    const auto& pair = static_cast<const Exiv2::ValueType<Rational>&>(value).value_.at(static_cast<std::size_t>(index));
    if (pair.second == 0) {
        return std::nullopt;
    }
    return static_cast<double>(pair.first) / static_cast<double>(pair.second);
}

std::optional<double> numberAt(const Exiv2::Value& value, long index)
{
    switch (value.typeId()) {
    case Exiv2::unsignedByte:
    case Exiv2::unsignedShort:
    case Exiv2::unsignedLong:
    case Exiv2::signedByte:
    case Exiv2::signedShort:
    case Exiv2::signedLong:
        return static_cast<double>(value.toLong(index));
    case Exiv2::unsignedRational:
        return ratio<Exiv2::URational>(value, index);
    case Exiv2::signedRational:
        return ratio<Exiv2::Rational>(value, index);
    case Exiv2::tiffFloat:
        return static_cast<double>(
            static_cast<const Exiv2::ValueType<float>&>(value).value_.at(static_cast<std::size_t>(index)));
    case Exiv2::tiffDouble:
        return static_cast<const Exiv2::ValueType<double>&>(value).value_.at(static_cast<std::size_t>(index));
    default:
        return std::nullopt;
    }
}

bool isText(const Exiv2::Value& value)
{
    return value.typeId() == Exiv2::asciiString || value.typeId() == Exiv2::string;
}

std::string textOf(const Exiv2::Value& value)
{
    std::string text = value.toString();
    const auto nul = text.find('\0');
    return nul == std::string::npos ? text : text.substr(0, nul);
}

// Text a person could read and the store keeps: well-formed UTF-8 without control characters other
// than tab and line breaks, within the bound on stored texts. Anything else is binary data in a text
// tag, text in an unknown legacy encoding, or a forged text of any length.
bool isStorableText(std::string_view text)
{
    if (!StoredText::fits(text) || !UnicodeText::isValidUtf8(text)) {
        return false;
    }
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && c != '\t' && c != '\n' && c != '\r') || byte == 0x7f;
    });
}

std::optional<std::vector<double>> numbersOf(const Exiv2::Value& value)
{
    std::vector<double> numbers;
    for (long i = 0; i < value.count(); ++i) {
        const auto number = numberAt(value, i);
        if (!number) {
            return std::nullopt;
        }
        numbers.push_back(*number);
    }
    return numbers;
}

// Degrees, minutes and seconds (any of them may be missing) become decimal degrees.
std::optional<PropertyValue> degreesOf(const Exiv2::Value& value)
{
    const auto parts = numbersOf(value);
    if (!parts || parts->empty()) {
        return std::nullopt;
    }
    constexpr std::array kDivisors{1.0, 60.0, 3600.0};
    double degrees = 0;
    for (std::size_t i = 0; i < parts->size() && i < kDivisors.size(); ++i) {
        degrees += (*parts)[i] / kDivisors[i];
    }
    return degrees;
}

std::optional<PropertyValue> propertyOf(const Exiv2::Value& value, Reading reading)
{
    if (isText(value)) {
        return reading == Reading::plain ? std::optional<PropertyValue>(textOf(value)) : std::nullopt;
    }
    if (reading == Reading::degrees) {
        return degreesOf(value);
    }
    auto numbers = numbersOf(value);
    if (!numbers || numbers->empty()) {
        return std::nullopt;
    }
    if (reading == Reading::list || numbers->size() > 1) {
        return PropertyValue(std::move(*numbers));
    }
    return PropertyValue(numbers->front());
}

void readExif(const Exiv2::ExifData& exifData, ImageMetadata& metadata)
{
    for (const auto& datum : exifData) {
        const std::uint16_t tag = datum.tag();
        for (const Wanted& wanted : kWanted) {
            if (wanted.tag != tag || groupOf(datum.groupName()) != wanted.group) {
                continue;
            }
            if (isText(datum.value()) && !isStorableText(textOf(datum.value()))) {
                ++metadata.droppedTexts;
            } else if (auto property = propertyOf(datum.value(), wanted.reading)) {
                (metadata.properties.*wanted.dictionary)
                    .insert_or_assign(std::string(wanted.name), std::move(*property));
            }
            break;
        }
    }
}

// Whether the Exif values hold a readable text under `key`, as `readExif` takes one.
bool hasText(const Exiv2::ExifData& exifData, const char* key)
{
    const auto found = exifData.findKey(Exiv2::ExifKey(key));
    return found != exifData.end() && isText(found->value()) && isStorableText(textOf(found->value()));
}

// The auxiliary group carries what cameras and raw converters write to the XMP "aux" schema. Only
// a packet in that schema holds it, and it is read only when the Exif values, which come first, lack
// a lens or a serial number. A packet that cannot be read gives nothing, as an absent one.
void readXmp(std::string_view packet, const Exiv2::ExifData& exifData, ImageMetadata& metadata)
{
    if (packet.find(XmpAuxReader::auxNamespace) == std::string_view::npos
        || (hasText(exifData, "Exif.Photo.LensModel") && hasText(exifData, "Exif.Photo.BodySerialNumber"))) {
        return;
    }
    const std::variant<XmpAux, XmpPacketError> read = XmpAuxReader::read(packet);
    const XmpAux* aux = std::get_if<XmpAux>(&read);
    if (aux == nullptr) {
        return;
    }
    metadata.droppedTexts += aux->overlong;
    for (const auto& [value, name] :
        {std::pair{&aux->lens, "LensModel"}, std::pair{&aux->serialNumber, "SerialNumber"}}) {
        if (!*value) {
            continue;
        }
        if (!isStorableText(**value)) {
            ++metadata.droppedTexts;
            continue;
        }
        metadata.properties.exifAux.insert_or_assign(name, **value);
    }
}

// The usual extension of the format exiv2 recognised; TIFF-based raw files read as TIFF.
std::optional<std::string> formatExtension(const Exiv2::Image& image)
{
    static const std::array<std::pair<std::string_view, std::string_view>, 18> kByMimeType{{
        {"image/jpeg", "JPEG"},
        {"image/tiff", "TIFF"},
        {"image/png", "PNG"},
        {"image/heic", "HEIC"},
        {"image/heif", "HEIF"},
        {"image/avif", "AVIF"},
        {"image/x-canon-cr3", "CR3"},
        {"image/x-canon-cr2", "CR2"},
        {"image/x-canon-crw", "CRW"},
        {"image/x-fuji-raf", "RAF"},
        {"image/x-olympus-orf", "ORF"},
        {"image/x-panasonic-rw2", "RW2"},
        {"image/x-minolta-mrw", "MRW"},
        {"image/webp", "WEBP"},
        {"image/gif", "GIF"},
        {"image/x-ms-bmp", "BMP"},
        {"image/x-photoshop", "PSD"},
        {"image/jp2", "JP2"},
    }};
    const std::string mimeType = image.mimeType();
    for (const auto& [mime, extension] : kByMimeType) {
        if (mimeType == mime) {
            return std::string(extension);
        }
    }
    return std::nullopt;
}

void setSize(ImageMetadata& metadata, PixelSize size)
{
    metadata.properties.top.insert_or_assign("PixelWidth", static_cast<double>(size.width));
    metadata.properties.top.insert_or_assign("PixelHeight", static_cast<double>(size.height));
}

// exiv2 refuses the box structure of some HEIC, HEIF and CR3 files whose Exif block is intact, and
// misses the Exif block of others; those are read around its box parser.
std::optional<ImageMetadata> readBmffAroundExiv2(Exiv2::Image& image, const BmffLayout& layout)
{
    Exiv2::ExifData exif;
    const std::optional<BmffExifReader::Found> found = BmffExifReader::read(image.io(), layout, exif);
    if (!found) {
        return std::nullopt;
    }
    ImageMetadata metadata;
    readExif(exif, metadata);
    readXmp(image.xmpData().xmpPacket(), exif, metadata);
    if (found->size) {
        setSize(metadata, *found->size);
    }
    metadata.formatExtension = found->formatExtension;
    return metadata;
}

// The box layout of an ISO base media file, walked before exiv2 sees the file.
std::optional<BmffLayout> layoutOf(Exiv2::Image& image)
{
    if (image.imageType() != Exiv2::ImageType::bmff || image.io().open() != 0) {
        return std::nullopt;
    }
    Exiv2::IoCloser closer(image.io());
    return BmffLayout::of(image.io());
}

// The size of the full image that a CR3's directories, a HEIF image's boxes or a raw file's own
// directories give, else exiv2's.
std::optional<PixelSize> imageSizeOf(Exiv2::Image& image, const std::optional<BmffLayout>& layout)
{
    std::optional<PixelSize> size;
    if (layout && layout->formatExtension == "CR3") {
        size = RawImageSize::ofCr3(image.exifData(), layout->imageSize);
    } else if (layout) {
        size = layout->imageSize;
    }
    if (!size) {
        size = RawImageSize::of(image);
    }
    if (!size && image.pixelWidth() > 0 && image.pixelHeight() > 0) {
        size = PixelSize{image.pixelWidth(), image.pixelHeight()};
    }
    return size;
}

// exiv2 writes a CRW's capture time in the zone of the machine that reads it; the file's own
// seconds give the camera's clock, the same on every machine.
void useCrwCameraClock(Exiv2::Image& image, ImageMetadata& metadata)
{
    PropertyDictionary& exif = metadata.properties.exif;
    if (std::optional<std::string> clock = CrwCaptureTime::read(image.io())) {
        exif.insert_or_assign("DateTimeOriginal", std::move(*clock));
    } else if (const auto machineTime = exif.find("DateTimeOriginal"); machineTime != exif.end()) {
        exif.erase(machineTime);
    }
}

std::optional<ImageMetadata> readImage(Exiv2::Image& image)
{
    const std::optional<BmffLayout> layout = layoutOf(image);
    // A file of more boxes than any camera writes would keep exiv2's parser busy for minutes.
    if (layout && layout->overLimits) {
        return readBmffAroundExiv2(image, *layout);
    }
    try {
        image.readMetadata();
    } catch (const std::exception&) {
        if (!layout) {
            return std::nullopt;
        }
        image.clearMetadata();
        return readBmffAroundExiv2(image, *layout);
    }
    if (layout && image.exifData().empty()) {
        if (auto metadata = readBmffAroundExiv2(image, *layout)) {
            return metadata;
        }
    }
    ImageMetadata metadata;
    readExif(image.exifData(), metadata);
    readXmp(image.xmpData().xmpPacket(), image.exifData(), metadata);
    if (image.mimeType() == "image/x-canon-crw") {
        useCrwCameraClock(image, metadata);
    }
    if (const std::optional<PixelSize> size = imageSizeOf(image, layout)) {
        setSize(metadata, *size);
    }
    metadata.formatExtension = formatExtension(image);
    return metadata;
}

std::optional<ImageMetadata> read(Exiv2::BasicIo::AutoPtr io)
{
    setUpExiv2();
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(io);
        if (image.get() == nullptr || image->mimeType().rfind("image/", 0) != 0) {
            return std::nullopt;
        }
        return readImage(*image);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

std::optional<ImageMetadata> readDescriptor(int descriptor, std::int64_t size, const std::string& name)
{
    if (size <= 0 || size > std::numeric_limits<long>::max()) {
        return std::nullopt;
    }
    // The library reads only through the descriptor: it never opens a path, so nothing can be
    // swapped in under the name, and a path is never taken for a URL to fetch. The file's head,
    // where the metadata of most formats lies, is read at once into a buffer each thread keeps.
    thread_local std::vector<std::uint8_t> head(headBytes);
    const ssize_t got = ::pread(descriptor, head.data(), head.size(), 0);
    const std::span<const std::uint8_t> bytes = std::span(head).first(got > 0 ? static_cast<std::size_t>(got) : 0);
    return read(Exiv2::BasicIo::AutoPtr(new DescriptorIo(descriptor, size, name, bytes)));
}

std::optional<ImageMetadata> readData(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<long>::max())) {
        return std::nullopt;
    }
    return read(Exiv2::BasicIo::AutoPtr(new Exiv2::MemIo(bytes.data(), static_cast<long>(bytes.size()))));
}

} // namespace corvel::ImageMetadataReader

// exiv2's image readers hand every XMP packet they meet to this decoder through its exported name,
// so this definition takes their calls in this process. It keeps the packet as it stands, as exiv2
// built without its XMP toolkit does: the toolkit keeps one table of namespaces for the process,
// which grows with each namespace a packet declares and which its parser changes without a lock.
// Corvel reads the two properties it needs from the packet itself (`XmpAuxReader`).
int Exiv2::XmpParser::decode(Exiv2::XmpData& xmpData, const std::string& xmpPacket)
{
    xmpData.clear();
    xmpData.setPacket(xmpPacket);
    return 0;
}

// exiv2 reads every text value of a file's directories through this function of its value types,
// which copies the text whole, however long the entry says it is, before anyone can look at it; a
// forged TIFF can make one text hundreds of megabytes, which the library would then copy again for
// each list it adds the value to. This definition takes those calls in this process, as the one
// above, and keeps no more than one byte past the bound on stored texts: enough for the reader to
// tell that the text is longer and leave it out, and never more memory or time than that.
int Exiv2::StringValueBase::read(const Exiv2::byte* buf, long len, Exiv2::ByteOrder)
{
    if (buf != nullptr) {
        const auto kept
            = std::min<std::size_t>(static_cast<std::size_t>(std::max(len, 0L)), corvel::StoredText::longest + 1);
        value_.assign(reinterpret_cast<const char*>(buf), kept);
    }
    return 0;
}

#pragma GCC diagnostic pop
