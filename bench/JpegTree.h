#pragma once

#include <array>
#include <filesystem>
#include <fstream>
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

} // namespace corvel::bench
