#include "readers/RawImageSize.h"

#include <array>
#include <string>
#include <vector>

// exiv2 0.27 spells its owning pointers as std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace corvel::RawImageSize {

namespace {

// exiv2's names for IFD0 and the SubIFDs it follows.
constexpr std::array<const char*, 10> kImageGroups{"Image", "SubImage1", "SubImage2", "SubImage3", "SubImage4",
    "SubImage5", "SubImage6", "SubImage7", "SubImage8", "SubImage9"};

std::optional<std::int64_t> integerTag(const Exiv2::ExifData& exif, const std::string& key)
{
    const auto found = exif.findKey(Exiv2::ExifKey(key));
    if (found == exif.end() || found->count() < 1) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(found->toLong());
}

// The size that two tags of one directory give, when both are there and positive.
std::optional<PixelSize> sizeOf(const Exiv2::ExifData& exif, const std::string& widthKey, const std::string& heightKey)
{
    const auto width = integerTag(exif, widthKey);
    const auto height = integerTag(exif, heightKey);
    if (!width || !height || *width <= 0 || *height <= 0) {
        return std::nullopt;
    }
    return PixelSize{*width, *height};
}

// The full product of two 64-bit words; GCC and Clang provide the type as an extension.
__extension__ using Wide = unsigned __int128;

// A forged directory may claim sides whose product no 64-bit integer holds.
Wide area(const PixelSize& size)
{
    return static_cast<Wide>(size.width) * static_cast<Wide>(size.height);
}

// An IFD without NewSubfileType holds a full-resolution image, as TIFF defines the tag's default.
std::optional<PixelSize> largestFullImage(const Exiv2::ExifData& exif)
{
    std::optional<PixelSize> largest;
    for (const char* group : kImageGroups) {
        const std::string prefix = std::string("Exif.") + group + ".";
        if (integerTag(exif, prefix + "NewSubfileType").value_or(0) != 0) {
            continue;
        }
        const auto size = sizeOf(exif, prefix + "ImageWidth", prefix + "ImageLength");
        if (size && (!largest || area(*size) > area(*largest))) {
            largest = size;
        }
    }
    return largest;
}

// A Panasonic RW2 gives its sensor's size and the borders of the image on it (the tags 4 to 7 of its
// first directory: top, left, bottom and right; exiv2 names the last two ImageHeight and ImageWidth).
std::optional<PixelSize> rw2Size(const Exiv2::ExifData& exif)
{
    const auto border = [&](std::uint16_t tag) -> std::optional<std::int64_t> {
        const auto found = exif.findKey(Exiv2::ExifKey(tag, "PanasonicRaw"));
        if (found == exif.end() || found->count() < 1) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(found->toLong());
    };
    const auto top = border(4);
    const auto left = border(5);
    const auto bottom = border(6);
    const auto right = border(7);
    if (!top || !left || !bottom || !right || *bottom <= *top || *right <= *left) {
        return std::nullopt;
    }
    return PixelSize{*right - *left, *bottom - *top};
}

std::uint32_t bigEndian(const std::uint8_t* bytes, std::size_t length)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < length; ++i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

std::optional<std::vector<std::uint8_t>> readAt(Exiv2::BasicIo& io, long offset, std::size_t length)
{
    std::vector<std::uint8_t> bytes(length);
    if (io.seek(offset, Exiv2::BasicIo::beg) != 0
        || io.read(bytes.data(), static_cast<long>(length)) != static_cast<long>(length)) {
        return std::nullopt;
    }
    return bytes;
}

// The RAF header points at a directory of records (tag, length, data; big-endian) that gives the
// raw's sizes as height then width: 0x111 without the sensor's borders, 0x100 with them.
std::optional<PixelSize> rafSize(Exiv2::BasicIo& io)
{
    constexpr long directoryPointer = 92;
    constexpr std::uint32_t largestDirectory = 1 << 16;
    if (io.open() != 0) {
        return std::nullopt;
    }
    Exiv2::IoCloser closer(io);
    const auto pointer = readAt(io, directoryPointer, 8);
    if (!pointer) {
        return std::nullopt;
    }
    const std::uint32_t offset = bigEndian(pointer->data(), 4);
    const std::uint32_t length = std::min(bigEndian(pointer->data() + 4, 4), largestDirectory);
    const auto directory = length < 4 ? std::nullopt : readAt(io, static_cast<long>(offset), length);
    if (!directory) {
        return std::nullopt;
    }
    std::optional<PixelSize> full;
    std::optional<PixelSize> cropped;
    std::uint32_t records = bigEndian(directory->data(), 4);
    for (std::size_t at = 4; records > 0 && at + 4 <= directory->size(); --records) {
        const std::uint32_t tag = bigEndian(directory->data() + at, 2);
        const std::uint32_t size = bigEndian(directory->data() + at + 2, 2);
        at += 4;
        if (at + size > directory->size()) {
            break;
        }
        if (size >= 4 && (tag == 0x100 || tag == 0x111)) {
            const PixelSize found{bigEndian(directory->data() + at + 2, 2), bigEndian(directory->data() + at, 2)};
            (tag == 0x111 ? cropped : full) = found;
        }
        at += size;
    }
    const std::optional<PixelSize> size = cropped ? cropped : full;
    return size && size->width > 0 && size->height > 0 ? size : std::nullopt;
}

} // namespace

std::optional<PixelSize> of(Exiv2::Image& image)
{
    const std::string mimeType = image.mimeType();
    if (mimeType == "image/tiff") {
        return largestFullImage(image.exifData());
    }
    if (mimeType == "image/x-fuji-raf") {
        return rafSize(image.io());
    }
    if (mimeType == "image/x-panasonic-rw2") {
        return rw2Size(image.exifData());
    }
    return std::nullopt;
}

std::optional<PixelSize> ofCr3(const Exiv2::ExifData& exif, std::optional<PixelSize> firstTrack)
{
    if (auto size = sizeOf(exif, "Exif.Image.ImageWidth", "Exif.Image.ImageLength")) {
        return size;
    }
    if (auto size = sizeOf(exif, "Exif.Photo.PixelXDimension", "Exif.Photo.PixelYDimension")) {
        return size;
    }
    return firstTrack;
}

} // namespace corvel::RawImageSize

#pragma GCC diagnostic pop
