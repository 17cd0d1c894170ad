#pragma once

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/ImageFixture.h"

namespace corvel::bench {

struct Camera {
    const char* make;
    const char* model;
    const char* lens;
};

inline constexpr std::array<Camera, 6> cameras{{
    {"Canon", "Canon EOS 5D Mark IV", "EF24-105mm f/4L IS II USM"},
    {"NIKON CORPORATION", "NIKON Z 6", "NIKKOR Z 24-70mm f/4 S"},
    {"SONY", "ILCE-7M3", "FE 35mm F1.8"},
    {"FUJIFILM", "X-T3", "XF18-55mmF2.8-4 R LM OIS"},
    {"Apple", "iPhone 13", "iPhone 13 back dual wide camera 5.1mm f/1.6"},
    {"OLYMPUS CORPORATION", "E-M10MarkII", "OLYMPUS M.12-40mm F2.8"},
}};

inline std::string twoDigits(int value)
{
    return std::string(1, static_cast<char>('0' + value / 10)) + static_cast<char>('0' + value % 10);
}

// The camera details of photo number `index`: each file gets its own date, exposure, focal length
// and position somewhere in Europe or North Africa.
inline std::vector<test::Tag> exifOf(int index)
{
    const Camera& camera = cameras[static_cast<std::size_t>(index) % cameras.size()];
    const auto n = [](int value) { return std::to_string(value); };
    return {
        {"Exif.Image.Make", camera.make},
        {"Exif.Image.Model", camera.model},
        {"Exif.Image.Orientation", n(1 + index % 8)},
        {"Exif.Photo.LensModel", camera.lens},
        {"Exif.Photo.FocalLength", n(12 + index % 200) + "/1"},
        {"Exif.Photo.FocalLengthIn35mmFilm", n(18 + index % 300)},
        {"Exif.Photo.FNumber", n(14 + index % 150) + "/10"},
        {"Exif.Photo.ExposureTime", "1/" + n(30 + index % 4000)},
        {"Exif.Photo.ISOSpeedRatings", n(100 * (1 + index % 64))},
        {"Exif.Photo.Flash", n(index % 2 == 0 ? 16 : 9)},
        {"Exif.Photo.PixelXDimension", "6000"},
        {"Exif.Photo.PixelYDimension", "4000"},
        {"Exif.Photo.DateTimeOriginal", n(2010 + index % 15) + ":" + twoDigits(1 + index % 12) + ":"
                                            + twoDigits(1 + index % 28) + " " + twoDigits(index % 24) + ":"
                                            + twoDigits(index % 60) + ":" + twoDigits((index / 60) % 60)},
        {"Exif.GPSInfo.GPSLatitudeRef", "N"},
        {"Exif.GPSInfo.GPSLatitude", n(34 + index % 24) + "/1 " + n(index % 60) + "/1 0/1"},
        {"Exif.GPSInfo.GPSLongitudeRef", index % 3 == 0 ? "W" : "E"},
        {"Exif.GPSInfo.GPSLongitude", n(index % 25) + "/1 " + n((index * 7) % 60) + "/1 0/1"},
    };
}

// Makes (once) a tree of `count` small JPEG files with full camera details, 200 to a subfolder,
// written through exiv2, and returns its path. A finished tree is marked, so later runs reuse it.
inline std::filesystem::path jpegTree(const std::filesystem::path& parent, int count)
{
    const std::string name = "jpeg-tree-" + std::to_string(count);
    const std::filesystem::path root = parent / name;
    const std::filesystem::path marker = parent / (name + ".done");
    if (std::filesystem::exists(marker)) {
        return root;
    }
    std::filesystem::remove_all(root);
    for (int index = 0; index < count; ++index) {
        const std::filesystem::path folder = root / ("roll-" + std::to_string(index / 200));
        std::filesystem::create_directories(folder);
        test::writeImage(folder / ("DSC_" + std::to_string(index) + ".jpg"), Exiv2::ImageType::jpeg, exifOf(index));
    }
    std::ofstream(marker) << count << '\n';
    return root;
}

// Maker-note entries as a camera of `make` writes them: settings arrays, a serial number, firmware
// and long calibration blocks, about 20 KB in all.
inline std::vector<test::Tag> makerNoteOf(const Camera& camera, int index)
{
    const bool canon = std::string(camera.make) == "Canon";
    const std::string group = canon ? "Exif.Canon." : "Exif.Nikon3.";
    const auto shorts = [&](int count, int seed) {
        std::string values;
        for (int i = 0; i < count; ++i) {
            values += (i == 0 ? "" : " ") + std::to_string((seed * 31 + i * 7 + index) % 4096);
        }
        return values;
    };
    std::vector<test::Tag> tags;
    if (canon) {
        tags.push_back({"Exif.Canon.ImageType", "Canon EOS 5D Mark IV"});
        tags.push_back({"Exif.Canon.FirmwareVersion", "Firmware Version 1.3.3"});
        tags.push_back({"Exif.Canon.OwnerName", "Photographer " + std::to_string(index % 7)});
        tags.push_back({"Exif.Canon.ModelID", "2147484673"});
        tags.push_back({"Exif.Canon.CameraSettings", shorts(49, 1), Exiv2::unsignedShort});
        tags.push_back({"Exif.Canon.ShotInfo", shorts(34, 2), Exiv2::unsignedShort});
        tags.push_back({"Exif.Canon.FocalLength", shorts(4, 3), Exiv2::unsignedShort});
    } else {
        tags.push_back({"Exif.Nikon3.Version", "48 50 49 48", Exiv2::undefined});
        tags.push_back({"Exif.Nikon3.Quality", "FINE   "});
        tags.push_back({"Exif.Nikon3.WhiteBalance", "AUTO        "});
        tags.push_back({"Exif.Nikon3.SerialNumber", std::to_string(6000000 + index)});
        tags.push_back({"Exif.Nikon3.ISOSettings", "0 100", Exiv2::unsignedShort});
        tags.push_back({"Exif.Nikon3.Lens", "240/10 700/10 40/10 40/10"});
    }
    // Unnamed calibration and custom-function blocks, as large as real cameras write them.
    const int blocks[][2] = {{0x4001, 1400}, {0x4013, 600}, {0x4015, 1800}, {0x0099, 600}, {0x00e0, 420}, {0x4008, 800},
        {0x4009, 800}, {0x4010, 700}, {0x4016, 600}, {0x4018, 500}};
    for (const auto& [tag, count] : blocks) {
        std::array<char, 8> hex{};
        std::snprintf(hex.data(), hex.size(), "0x%04x", tag);
        tags.push_back({group + hex.data(), shorts(count, tag), Exiv2::unsignedShort});
    }
    return tags;
}

// An XMP packet like the one an editing application leaves: rating, labels, keywords and history.
inline std::vector<test::Tag> xmpOf(int index)
{
    std::vector<test::Tag> tags{
        {"Xmp.xmp.Rating", std::to_string(index % 6)},
        {"Xmp.xmp.CreatorTool", "Adobe Photoshop Lightroom Classic 12.0 (Macintosh)"},
        {"Xmp.aux.SerialNumber", std::to_string(1000000 + index)},
        {"Xmp.aux.LensInfo", "24/1 105/1 0/0 0/0"},
        {"Xmp.photoshop.DateCreated", "2021-07-14T18:12:33.41"},
        {"Xmp.crs.Version", "15.0"},
        {"Xmp.crs.Exposure2012", "+0.35"},
        {"Xmp.crs.Contrast2012", "+12"},
    };
    for (int i = 0; i < 12; ++i) {
        tags.push_back({"Xmp.dc.subject", "keyword-" + std::to_string((index + i) % 97)});
    }
    return tags;
}

// Makes (once) a tree of `count` camera JPEGs of 1 to 6 MB: the full camera details, a maker note
// of about 20 KB, an XMP packet and an embedded thumbnail, all written through exiv2, then several
// megabytes of scan data, 100 to a subfolder.
inline std::filesystem::path cameraJpegTree(const std::filesystem::path& parent, int count)
{
    const std::string name = "camera-jpeg-tree-" + std::to_string(count);
    const std::filesystem::path root = parent / name;
    const std::filesystem::path marker = parent / (name + ".done");
    if (std::filesystem::exists(marker)) {
        return root;
    }
    std::filesystem::remove_all(root);
    const std::filesystem::path scratch = parent / (name + "-header.jpg");
    std::string thumbnail(12000, '\x55');
    thumbnail[0] = '\xff';
    thumbnail[1] = '\xd8';
    thumbnail[thumbnail.size() - 2] = '\xff';
    thumbnail[thumbnail.size() - 1] = '\xd9';
    for (int index = 0; index < count; ++index) {
        const Camera& camera = cameras[static_cast<std::size_t>(index % 2)];
        std::vector<test::Tag> tags = exifOf(index);
        tags[0].value = camera.make;
        tags[1].value = camera.model;
        tags[3].value = camera.lens;
        for (test::Tag& tag : makerNoteOf(camera, index)) {
            tags.push_back(std::move(tag));
        }
        for (test::Tag& tag : xmpOf(index)) {
            tags.push_back(std::move(tag));
        }
        test::writeImage(scratch, Exiv2::ImageType::jpeg, tags);
        {
            Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(scratch.string());
            image->readMetadata();
            // Corvel's readers leave XMP packets undecoded in this process: the packet is written back as it is.
            image->writeXmpFromPacket(true);
            Exiv2::ExifThumb(image->exifData())
                .setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(thumbnail.data()), thumbnail.size());
            image->writeMetadata();
        }
        std::ifstream in(scratch, std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // The scan data goes before the closing marker; it holds no 0xFF, so no marker starts in it.
        const std::size_t end = bytes.rfind("\xff\xd9");
        const std::size_t scanBytes = (1 + static_cast<std::size_t>(index * 7919) % 6) * 1000 * 1000 - bytes.size();
        std::string scan(scanBytes, '\0');
        for (std::size_t i = 0; i < scan.size(); ++i) {
            scan[i] = static_cast<char>((i * 2654435761U + static_cast<std::size_t>(index)) % 255);
        }
        bytes.insert(end, scan);
        const std::filesystem::path folder = root / ("roll-" + std::to_string(index / 100));
        std::filesystem::create_directories(folder);
        std::ofstream(folder / ("IMG_" + std::to_string(index) + ".JPG"), std::ios::binary) << bytes;
    }
    std::filesystem::remove(scratch);
    std::ofstream(marker) << count << '\n';
    return root;
}

} // namespace corvel::bench
