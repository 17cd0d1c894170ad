#include "readers/BmffExifReader.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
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
constexpr std::array<std::uint8_t, 16> canonUuid{
    0x85, 0xc0, 0xb6, 0x87, 0x82, 0x0f, 0x11, 0xe0, 0x81, 0x11, 0xf4, 0xce, 0x46, 0x2b, 0x6a, 0x48};

std::uint64_t bigEndian(const std::uint8_t* bytes, std::size_t length)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < length; ++i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

bool readAt(Exiv2::BasicIo& io, std::uint64_t offset, std::uint8_t* bytes, std::size_t length)
{
    return io.seek(static_cast<long>(offset), Exiv2::BasicIo::beg) == 0
           && io.read(bytes, static_cast<long>(length)) == static_cast<long>(length);
}

std::optional<std::string> formatOfBrand(std::string_view brand)
{
    if (brand == "crx ") {
        return "CR3";
    }
    for (std::string_view heic : {"heic", "heix", "heim", "heis", "hevc", "hevx"}) {
        if (brand == heic) {
            return "HEIC";
        }
    }
    for (std::string_view heif : {"mif1", "msf1", "heif"}) {
        if (brand == heif) {
            return "HEIF";
        }
    }
    return std::nullopt;
}

// One box: its type, where its content starts (after a uuid box's 16-byte user type) and ends.
struct Box {
    std::string type;
    std::array<std::uint8_t, 16> uuid{};
    std::uint64_t content = 0;
    std::uint64_t end = 0;
};

std::optional<Box> boxAt(Exiv2::BasicIo& io, std::uint64_t offset, std::uint64_t limit)
{
    std::array<std::uint8_t, 16> header{};
    if (offset + 8 > limit || !readAt(io, offset, header.data(), 8)) {
        return std::nullopt;
    }
    Box box;
    box.type.assign(reinterpret_cast<const char*>(header.data() + 4), 4);
    std::uint64_t size = bigEndian(header.data(), 4);
    box.content = offset + 8;
    if (size == 1) {
        if (offset + 16 > limit || !readAt(io, offset + 8, header.data() + 8, 8)) {
            return std::nullopt;
        }
        size = bigEndian(header.data() + 8, 8);
        box.content = offset + 16;
    } else if (size == 0) {
        size = limit - offset;
    }
    if (size < box.content - offset || size > limit - offset) {
        return std::nullopt;
    }
    box.end = offset + size;
    if (box.type == "uuid") {
        if (box.content + 16 > box.end || !readAt(io, box.content, box.uuid.data(), 16)) {
            return std::nullopt;
        }
        box.content += 16;
    }
    return box;
}

// The boxes directly inside [begin, end) up to the first that does not fit.
std::vector<Box> childBoxes(Exiv2::BasicIo& io, std::uint64_t begin, std::uint64_t end)
{
    std::vector<Box> boxes;
    for (std::uint64_t offset = begin; offset < end;) {
        std::optional<Box> box = boxAt(io, offset, end);
        if (!box) {
            break;
        }
        offset = box->end;
        boxes.push_back(std::move(*box));
    }
    return boxes;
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
bool readCr3(Exiv2::BasicIo& io, Exiv2::ExifData& exif)
{
    const auto fileSize = static_cast<std::uint64_t>(io.size());
    bool found = false;
    for (const Box& movie : childBoxes(io, 0, fileSize)) {
        if (movie.type != "moov") {
            continue;
        }
        for (const Box& canon : childBoxes(io, movie.content, movie.end)) {
            if (canon.type != "uuid" || canon.uuid != canonUuid) {
                continue;
            }
            for (const Box& box : childBoxes(io, canon.content, canon.end)) {
                const char* group = box.type == "CMT1"   ? "Image"
                                    : box.type == "CMT2" ? "Photo"
                                    : box.type == "CMT4" ? "GPSInfo"
                                                         : nullptr;
                const std::uint64_t length = box.end - box.content;
                if (group == nullptr || length > largestBlock) {
                    continue;
                }
                std::vector<std::uint8_t> block(length);
                if (readAt(io, box.content, block.data(), block.size())
                    && decodeDirectory(block.data(), block.size(), group, exif)) {
                    found = true;
                }
            }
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
    if (block.size() < 4) {
        return false;
    }
    std::uint64_t start = 4 + bigEndian(block.data(), 4);
    if (start + 6 <= block.size() && std::memcmp(block.data() + start, "Exif\0\0", 6) == 0) {
        start += 6;
    }
    if (start + 8 > block.size()) {
        return false;
    }
    return decode(exif, block.data() + start, block.size() - start);
}

std::optional<Found> readHeif(Exiv2::BasicIo& io, Exiv2::ExifData& exif, const std::string& format)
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

} // namespace

std::optional<Found> read(Exiv2::BasicIo& io, Exiv2::ExifData& exif)
{
    if (io.open() != 0) {
        return std::nullopt;
    }
    Exiv2::IoCloser closer(io);
    std::array<std::uint8_t, 12> start{};
    if (!readAt(io, 0, start.data(), start.size()) || std::memcmp(start.data() + 4, "ftyp", 4) != 0) {
        return std::nullopt;
    }
    const std::optional<std::string> format
        = formatOfBrand(std::string_view(reinterpret_cast<const char*>(start.data() + 8), 4));
    if (!format) {
        return std::nullopt;
    }
    if (*format == "CR3") {
        return readCr3(io, exif) ? std::optional(Found{*format, std::nullopt}) : std::nullopt;
    }
    return readHeif(io, exif, *format);
}

} // namespace corvel::BmffExifReader

#pragma GCC diagnostic pop
