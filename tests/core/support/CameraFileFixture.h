#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <libheif/heif.h>

#include "support/ImageFixture.h"
#include "support/TemporaryFolder.h"

// exiv2 0.27 spells its owning pointers as std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace corvel::test {

inline std::string bigEndian(std::uint64_t value, int bytes)
{
    std::string text;
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) {
        text += static_cast<char>((value >> shift) & 0xff);
    }
    return text;
}

inline std::string littleEndian(std::uint64_t value, int bytes)
{
    std::string text;
    for (int i = 0; i < bytes; ++i) {
        text += static_cast<char>((value >> (8 * i)) & 0xff);
    }
    return text;
}

/// A little-endian TIFF block with `tags`, in their directories as exiv2 writes them.
inline std::string exifBlock(const std::vector<Tag>& tags)
{
    Exiv2::ExifData exif;
    for (const Tag& tag : tags) {
        addExif(exif, tag);
    }
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
    return std::string(blob.begin(), blob.end());
}

/// A little-endian TIFF block whose first directory holds all of `tags`, whatever their group
/// ("Exif.Photo.FNumber" too), as a directory that stands alone does.
inline std::string directoryBlock(const std::vector<Tag>& tags)
{
    Exiv2::ExifData exif;
    for (const Tag& tag : tags) {
        const Exiv2::ExifKey key(tag.key);
        Exiv2::Value::AutoPtr value
            = Exiv2::Value::create(tag.type == Exiv2::invalidTypeId ? key.defaultTypeId() : tag.type);
        value->read(tag.value);
        exif.add(Exiv2::ExifKey(key.tag(), "Image"), value.get());
    }
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
    return std::string(blob.begin(), blob.end());
}

/// A TIFF whose IFD0 holds an image of the given size and NewSubfileType (none when absent), and
/// whose SubIFDs hold `subImages` ("Exif.SubImage1.ImageWidth"...). exiv2 writes the SubIFDs but
/// keeps its hands off IFD0's image tags, so those are written here.
inline void writeTiffWithSubImages(const std::filesystem::path& path, std::optional<std::uint32_t> newSubfileType,
    std::uint32_t width, std::uint32_t height, const std::vector<Tag>& subImages)
{
    std::string tiff = "II*" + std::string(1, '\0') + littleEndian(8, 4) + littleEndian(newSubfileType ? 3 : 2, 2);
    if (newSubfileType) {
        tiff += littleEndian(0xfe, 2) + littleEndian(4, 2) + littleEndian(1, 4) + littleEndian(*newSubfileType, 4);
    }
    tiff += littleEndian(0x100, 2) + littleEndian(4, 2) + littleEndian(1, 4) + littleEndian(width, 4);
    tiff += littleEndian(0x101, 2) + littleEndian(4, 2) + littleEndian(1, 4) + littleEndian(height, 4);
    tiff += littleEndian(0, 4);
    writeFile(path, tiff);
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(path.string());
    image->readMetadata();
    for (const Tag& tag : subImages) {
        addExif(image->exifData(), tag);
    }
    image->writeMetadata();
}

/// An ISO base media box: size, type, content.
inline std::string box(const std::string& type, const std::string& content)
{
    return bigEndian(8 + content.size(), 4) + type + content;
}

/// The bytes of a small JPEG written by exiv2 with `tags`.
inline std::string jpegBytes(const std::vector<Tag>& tags)
{
    TemporaryFolder folder;
    writeImage(folder / "picture.jpg", Exiv2::ImageType::jpeg, tags);
    return readFile(folder / "picture.jpg");
}

/// A multi-picture file: the first JPEG with an MPF segment listing both pictures, then the second.
inline std::string mpoBytes(const std::vector<Tag>& first, const std::vector<Tag>& second)
{
    std::string left = jpegBytes(first);
    const std::string right = jpegBytes(second);
    // The MPF segment goes after the Exif segment (marker, length, content).
    const std::size_t afterExif = 4 + (static_cast<unsigned char>(left[4]) << 8 | static_cast<unsigned char>(left[5]));
    constexpr std::size_t segmentLength = 2 + 4 + 8 + 2 + 3 * 12 + 4 + 2 * 16;
    const std::size_t leftSize = left.size() + 2 + segmentLength;
    const std::size_t header = afterExif + 8; // where the MP header's byte order mark stands
    std::string mpf = "MPF" + std::string(1, '\0') + "II*" + std::string(1, '\0') + littleEndian(8, 4);
    mpf += littleEndian(3, 2);
    mpf += littleEndian(0xb000, 2) + littleEndian(7, 2) + littleEndian(4, 4) + "0100";
    mpf += littleEndian(0xb001, 2) + littleEndian(4, 2) + littleEndian(1, 4) + littleEndian(2, 4);
    mpf += littleEndian(0xb002, 2) + littleEndian(7, 2) + littleEndian(32, 4) + littleEndian(8 + 2 + 36 + 4, 4);
    mpf += littleEndian(0, 4);
    mpf += littleEndian(0x20030000, 4) + littleEndian(leftSize, 4) + littleEndian(0, 4) + littleEndian(0, 4);
    mpf += littleEndian(0x00020002, 4) + littleEndian(right.size(), 4) + littleEndian(leftSize - header, 4)
           + littleEndian(0, 4);
    left.insert(afterExif, "\xff\xe2" + bigEndian(segmentLength, 2) + mpf);
    return left + right;
}

/// A Fujifilm RAF: its header, an embedded JPEG preview with `previewTags`, the RAF directory with
/// the raw's full and cropped sizes, and a small CFA block.
inline std::string rafBytes(const std::vector<Tag>& previewTags, std::uint16_t fullWidth, std::uint16_t fullHeight,
    std::uint16_t croppedWidth, std::uint16_t croppedHeight)
{
    const std::string exif = exifBlock(previewTags);
    const std::string jpeg
        = "\xff\xd8\xff\xe1" + bigEndian(2 + 6 + exif.size(), 2) + "Exif" + std::string(2, '\0') + exif + "\xff\xd9";
    std::string directory = bigEndian(2, 4);
    directory += bigEndian(0x100, 2) + bigEndian(4, 2) + bigEndian(fullHeight, 2) + bigEndian(fullWidth, 2);
    directory += bigEndian(0x111, 2) + bigEndian(4, 2) + bigEndian(croppedHeight, 2) + bigEndian(croppedWidth, 2);
    const std::string cfa = exifBlock({{"Exif.Image.Make", "FUJIFILM"}});

    std::string raf = "FUJIFILMCCD-RAW 0201FF383501";
    raf += "X-T3" + std::string(28, '\0');
    raf += "0100" + std::string(20, '\0');
    const std::size_t jpegAt = 160;
    const std::size_t directoryAt = jpegAt + jpeg.size();
    const std::size_t cfaAt = directoryAt + directory.size();
    raf += bigEndian(jpegAt, 4) + bigEndian(jpeg.size(), 4);
    raf += bigEndian(directoryAt, 4) + bigEndian(directory.size(), 4);
    raf += bigEndian(cfaAt, 4) + bigEndian(cfa.size(), 4);
    raf.resize(jpegAt, '\0');
    return raf + jpeg + directory + cfa;
}

/// Canon's box in a CR3's movie box, which holds the CMT boxes.
inline const std::string canonUuid = "\x85\xc0\xb6\x87\x82\x0f\x11\xe0\x81\x11\xf4\xce\x46\x2b\x6a\x48";

/// A full box: size, type, version, flags, content.
inline std::string fullBox(const std::string& type, int version, const std::string& content)
{
    return box(type, bigEndian(static_cast<std::uint64_t>(version), 1) + bigEndian(0, 3) + content);
}

/// A movie track whose header gives the track's width and height (16.16 fixed point).
inline std::string trackBox(std::uint32_t width, std::uint32_t height)
{
    const std::string header = std::string(20, '\0') + std::string(16, '\0') + std::string(36, '\0')
                               + bigEndian(std::uint64_t{width} << 16, 4) + bigEndian(std::uint64_t{height} << 16, 4);
    return box("trak", fullBox("tkhd", 0, header));
}

/// A CR3 reduced to its metadata: IFD0, Exif and GPS directories in CMT1, CMT2 and CMT4, followed in
/// Canon's box by `trailer` (more boxes, or damage), and after Canon's box `tracks`.
inline std::string cr3Bytes(const std::vector<Tag>& ifd0, const std::vector<Tag>& exif, const std::vector<Tag>& gps,
    const std::string& trailer = {}, const std::string& tracks = {})
{
    const std::string ftyp = box("ftyp", "crx " + bigEndian(1, 4) + "crx isom");
    const std::string canon
        = box("uuid", canonUuid + box("CMT1", directoryBlock(ifd0)) + box("CMT2", directoryBlock(exif))
                          + box("CMT4", directoryBlock(gps)) + trailer);
    return ftyp + box("moov", canon + tracks);
}

/// A HEIC made by hand: a primary image item of `width` x `height` (its spatial extent property)
/// whose coded data is only `imageBytes` long, and an Exif item with `tags`, stored first in the
/// media data box. `cut` leaves that many bytes off the end of the file.
inline std::string heifBytes(std::uint32_t width, std::uint32_t height, const std::vector<Tag>& tags,
    std::size_t imageBytes = 4096, std::size_t cut = 0)
{
    const std::string exif = bigEndian(0, 4) + "Exif" + std::string(2, '\0') + exifBlock(tags);
    const auto item = [](int id, const std::string& type) {
        return fullBox("infe", 2, bigEndian(static_cast<std::uint64_t>(id), 2) + bigEndian(0, 2) + type + '\0');
    };
    const auto meta = [&](std::uint64_t mediaStart) {
        std::string locations = bigEndian(0x44, 1) + bigEndian(0, 1) + bigEndian(2, 2);
        locations += bigEndian(1, 2) + bigEndian(0, 2) + bigEndian(1, 2) + bigEndian(mediaStart + exif.size(), 4)
                     + bigEndian(imageBytes, 4);
        locations += bigEndian(2, 2) + bigEndian(0, 2) + bigEndian(1, 2) + bigEndian(mediaStart, 4)
                     + bigEndian(exif.size(), 4);
        const std::string properties = box("ipco", fullBox("ispe", 0, bigEndian(width, 4) + bigEndian(height, 4)));
        const std::string associations
            = fullBox("ipma", 0, bigEndian(1, 4) + bigEndian(1, 2) + bigEndian(1, 1) + "\x81");
        return fullBox("meta", 0,
            fullBox("hdlr", 0, bigEndian(0, 4) + "pict" + std::string(13, '\0')) + fullBox("pitm", 0, bigEndian(1, 2))
                + fullBox("iinf", 0, bigEndian(2, 2) + item(1, "hvc1") + item(2, "Exif"))
                + fullBox("iloc", 0, locations) + box("iprp", properties + associations));
    };
    const std::string ftyp = box("ftyp", "heic" + bigEndian(0, 4) + "mif1heic");
    const std::uint64_t mediaStart = ftyp.size() + meta(0).size() + 8;
    const std::string file = ftyp + meta(mediaStart) + box("mdat", exif + std::string(imageBytes, '\x5a'));
    return file.substr(0, file.size() - cut);
}

/// A Panasonic RW2 reduced to its first directory: the sensor's size and the borders of the image
/// on it (top, left, bottom, right).
inline std::string rw2Bytes(std::uint16_t sensorWidth, std::uint16_t sensorHeight, std::uint16_t top,
    std::uint16_t left, std::uint16_t bottom, std::uint16_t right)
{
    std::string rw2 = "IIU" + std::string(1, '\0') + littleEndian(8, 4) + littleEndian(6, 2);
    int tag = 2;
    for (const std::uint16_t value : {sensorWidth, sensorHeight, top, left, bottom, right}) {
        rw2 += littleEndian(static_cast<std::uint64_t>(tag++), 2) + littleEndian(3, 2) + littleEndian(1, 4)
               + littleEndian(value, 4);
    }
    return rw2 + littleEndian(0, 4);
}

/// One record of a Canon CIFF heap: its tag (kind and storage bits included) and its data.
struct CiffRecord {
    std::uint16_t tag = 0;
    std::string data;
};

/// A CIFF heap: the records' data, then their table (count; tag, size, offset each), then where
/// the table starts. Offsets count from the heap's start.
inline std::string ciffHeap(const std::vector<CiffRecord>& records)
{
    std::string data;
    std::string table = littleEndian(records.size(), 2);
    for (const CiffRecord& record : records) {
        table += littleEndian(record.tag, 2) + littleEndian(record.data.size(), 4) + littleEndian(data.size(), 4);
        data += record.data;
    }
    return data + table + littleEndian(data.size(), 4);
}

/// A Canon CRW reduced to its image properties: make and model, and the captured time, whose
/// seconds since 1970 count on the camera's clock, with the camera's time-zone code.
inline std::string crwBytes(
    const std::string& make, const std::string& model, std::uint32_t capturedSeconds, std::int32_t zoneCode = 0)
{
    const std::string makeModel = make + std::string(1, '\0') + model + std::string(1, '\0');
    const std::string captured
        = littleEndian(capturedSeconds, 4) + littleEndian(static_cast<std::uint32_t>(zoneCode), 4) + littleEndian(0, 4);
    const std::string properties = ciffHeap({{0x2807, ciffHeap({{0x080a, makeModel}})}, {0x180e, captured}});
    const std::string header
        = "II" + littleEndian(26, 4) + "HEAPCCDR" + littleEndian(0x00010002, 4) + std::string(8, '\0');
    return header + ciffHeap({{0x300a, properties}});
}

/// Whether this libheif can encode HEIC (its encoders may be plugins that are not installed).
inline bool canEncodeHeic()
{
    return heif_have_encoder_for_format(heif_compression_HEVC) != 0;
}

/// A 64 x 48 grey HEIC encoded by libheif with `tags` as its Exif block.
inline std::string heicBytes(const std::vector<Tag>& tags)
{
    const std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(), &heif_context_free);
    heif_encoder* encoder = nullptr;
    heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &encoder);
    const std::unique_ptr<heif_encoder, decltype(&heif_encoder_release)> owned(encoder, &heif_encoder_release);
    heif_image* picture = nullptr;
    heif_image_create(64, 48, heif_colorspace_YCbCr, heif_chroma_420, &picture);
    const std::unique_ptr<heif_image, decltype(&heif_image_release)> image(picture, &heif_image_release);
    for (const auto& [channel, width, height] : {std::tuple{heif_channel_Y, 64, 48},
             std::tuple{heif_channel_Cb, 32, 24}, std::tuple{heif_channel_Cr, 32, 24}}) {
        heif_image_add_plane(image.get(), channel, width, height, 8);
        int stride = 0;
        std::uint8_t* plane = heif_image_get_plane(image.get(), channel, &stride);
        std::fill(plane, plane + static_cast<std::ptrdiff_t>(stride) * height, 128);
    }
    heif_image_handle* handle = nullptr;
    heif_context_encode_image(context.get(), image.get(), encoder, nullptr, &handle);
    const std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)> primary(
        handle, &heif_image_handle_release);
    const std::string exif = exifBlock(tags);
    heif_context_add_exif_metadata(context.get(), primary.get(), exif.data(), static_cast<int>(exif.size()));
    std::string bytes;
    heif_writer writer{1, [](heif_context*, const void* data, std::size_t size, void* out) {
                           static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
                           return heif_error{heif_error_Ok, heif_suberror_Unspecified, "written"};
                       }};
    heif_context_write(context.get(), &writer, &bytes);
    return bytes;
}

} // namespace corvel::test

#pragma GCC diagnostic pop
