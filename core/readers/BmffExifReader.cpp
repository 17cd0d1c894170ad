#include "readers/BmffExifReader.h"

#include "readers/BmffBox.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include <libheif/heif.h>

// exiv2 0.27 spells its owning pointers as std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace corvel::BmffExifReader {

namespace {

// Exif blocks are a few kilobytes; anything far larger is not one.
constexpr std::uint64_t largestBlock = 4 << 20;

// The bytes of the extents, one after another; empty when they are too many or cannot be read.
std::vector<std::uint8_t> bytesOf(const BmffReader& reader, const std::vector<BmffLayout::Extent>& extents)
{
    std::uint64_t total = 0;
    for (const BmffLayout::Extent& extent : extents) {
        total += extent.length;
    }
    if (total > largestBlock) {
        return {};
    }
    std::vector<std::uint8_t> bytes(total);
    std::uint64_t at = 0;
    for (const BmffLayout::Extent& extent : extents) {
        if (!reader.read(extent.offset, std::span(bytes).subspan(at, extent.length))) {
            return {};
        }
        at += extent.length;
    }
    return bytes;
}

// Decodes one TIFF block; a damaged block costs only its own values.
bool decode(Exiv2::ExifData& exif, const std::uint8_t* bytes, std::size_t length)
{
    try {
        return Exiv2::ExifParser::decode(exif, bytes, static_cast<std::uint32_t>(length)) != Exiv2::invalidByteOrder;
    } catch (const Exiv2::AnyError&) {
        exif.clear();
        return false;
    }
}

// Decodes a TIFF block and files its first directory's tags under `group` ("Image", "Photo",
// "GPSInfo"), as the directory they stand in for would.
bool decodeDirectory(const std::uint8_t* bytes, std::size_t length, const char* group, Exiv2::ExifData& exif)
{
    Exiv2::ExifData decoded;
    if (!decode(decoded, bytes, length)) {
        return false;
    }
    for (const Exiv2::Exifdatum& datum : decoded) {
        if (datum.groupName() == "Image") {
            exif.add(Exiv2::ExifKey(datum.tag(), group), &datum.value());
        }
    }
    return true;
}

// A CR3 keeps IFD0 in CMT1, the Exif directory in CMT2 and the GPS directory in CMT4, each as a
// TIFF block, inside Canon's uuid box in the movie box.
bool readCr3(const BmffReader& reader, const BmffLayout& layout, Exiv2::ExifData& exif)
{
    bool found = false;
    for (const BmffLayout::Directory& directory : layout.directories) {
        const std::vector<std::uint8_t> block = bytesOf(reader, {directory.extent});
        if (!block.empty() && decodeDirectory(block.data(), block.size(), directory.group, exif)) {
            found = true;
        }
    }
    return found;
}

// libheif reads straight from the exiv2 source, so that whatever opened the file serves both.
struct IoReader {
    static std::int64_t position(void* io) { return static_cast<Exiv2::BasicIo*>(io)->tell(); }
    static int read(void* data, std::size_t size, void* io)
    {
        auto* source = static_cast<Exiv2::BasicIo*>(io);
        return source->read(static_cast<Exiv2::byte*>(data), static_cast<long>(size)) == static_cast<long>(size) ? 0
                                                                                                                 : 1;
    }
    static int seek(std::int64_t position, void* io)
    {
        return static_cast<Exiv2::BasicIo*>(io)->seek(static_cast<long>(position), Exiv2::BasicIo::beg);
    }
    static heif_reader_grow_status waitForFileSize(std::int64_t size, void* io)
    {
        return size <= static_cast<std::int64_t>(static_cast<Exiv2::BasicIo*>(io)->size())
                   ? heif_reader_grow_status_size_reached
                   : heif_reader_grow_status_size_beyond_eof;
    }
};

// A HEIF Exif block starts with the offset of its TIFF header, often followed by "Exif\0\0".
bool decodeHeifBlock(const std::vector<std::uint8_t>& block, Exiv2::ExifData& exif)
{
    const std::optional<std::uint64_t> offset = BmffFields(block).integer(4);
    if (!offset) {
        return false;
    }
    std::uint64_t start = 4 + *offset;
    if (start + 6 <= block.size() && std::memcmp(block.data() + start, "Exif\0\0", 6) == 0) {
        start += 6;
    }
    if (start + 8 > block.size()) {
        return false;
    }
    return decode(exif, block.data() + start, block.size() - start);
}

// libheif's Exif block of the primary image, with the image's size.
std::optional<Found> readHeifThroughLibheif(Exiv2::BasicIo& io, Exiv2::ExifData& exif, const std::string& format)
{
    const std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(), &heif_context_free);
    const heif_reader reader{1, &IoReader::position, &IoReader::read, &IoReader::seek, &IoReader::waitForFileSize};
    // libheif reads from wherever the source stands.
    if (context == nullptr || io.seek(0, Exiv2::BasicIo::beg) != 0
        || heif_context_read_from_reader(context.get(), &reader, &io, nullptr).code != heif_error_Ok) {
        return std::nullopt;
    }
    heif_image_handle* primary = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &primary).code != heif_error_Ok) {
        return std::nullopt;
    }
    const std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)> handle(
        primary, &heif_image_handle_release);
    const int count = heif_image_handle_get_number_of_metadata_blocks(handle.get(), "Exif");
    std::vector<heif_item_id> ids(static_cast<std::size_t>(std::max(count, 0)));
    heif_image_handle_get_list_of_metadata_block_IDs(handle.get(), "Exif", ids.data(), count);
    for (const heif_item_id id : ids) {
        const std::size_t size = heif_image_handle_get_metadata_size(handle.get(), id);
        if (size > largestBlock) {
            continue;
        }
        std::vector<std::uint8_t> block(size);
        if (heif_image_handle_get_metadata(handle.get(), id, block.data()).code == heif_error_Ok
            && decodeHeifBlock(block, exif)) {
            Found found{format, std::nullopt};
            const int width = heif_image_handle_get_ispe_width(handle.get());
            const int height = heif_image_handle_get_ispe_height(handle.get());
            if (width > 0 && height > 0) {
                found.size = PixelSize{width, height};
            }
            return found;
        }
    }
    return std::nullopt;
}

std::optional<Found> readHeif(
    Exiv2::BasicIo& io, const BmffReader& reader, const BmffLayout& layout, Exiv2::ExifData& exif)
{
    const std::string& format = *layout.formatExtension;
    std::optional<Found> found;
    if (layout.hasImage && !layout.overLimits) {
        found = readHeifThroughLibheif(io, exif, format);
    }
    if (!found && !layout.exifItem.empty() && decodeHeifBlock(bytesOf(reader, layout.exifItem), exif)) {
        found = Found{format, std::nullopt};
    }
    if (found && layout.imageSize) {
        found->size = layout.imageSize;
    }
    return found;
}

} // namespace

std::optional<Found> read(Exiv2::BasicIo& io, const BmffLayout& layout, Exiv2::ExifData& exif)
{
    if (!layout.formatExtension || io.open() != 0) {
        return std::nullopt;
    }
    Exiv2::IoCloser closer(io);
    const BmffReader reader(io);
    if (*layout.formatExtension == "CR3") {
        return readCr3(reader, layout, exif) ? std::optional(Found{"CR3", RawImageSize::ofCr3(exif, layout.imageSize)})
                                             : std::nullopt;
    }
    return readHeif(io, reader, layout, exif);
}

} // namespace corvel::BmffExifReader

#pragma GCC diagnostic pop
