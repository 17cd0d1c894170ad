#pragma once

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

// exiv2 0.27 spells its owning pointers as std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace corvel::test {

/// One metadata value to write: an exiv2 key ("Exif.Photo.FNumber", "Xmp.aux.Lens"), its text as
/// exiv2 reads it ("28/10", "48/1 51/1 0/1") and, when not the tag's usual type, the type to store.
struct Tag {
    std::string key;
    std::string value;
    Exiv2::TypeId type = Exiv2::invalidTypeId;
};

/// Adds one tag to `exif` as `writeImage` does.
inline void addExif(Exiv2::ExifData& exif, const Tag& tag)
{
    if (tag.type == Exiv2::invalidTypeId) {
        exif[tag.key] = tag.value;
        return;
    }
    Exiv2::Value::AutoPtr value = Exiv2::Value::create(tag.type);
    value->read(tag.value);
    exif.add(Exiv2::ExifKey(tag.key), value.get());
}

/// Writes a small image of the given exiv2 type (Exiv2::ImageType::jpeg, png or tiff) with the
/// tags, through exiv2 itself.
inline void writeImage(const std::filesystem::path& path, int imageType, const std::vector<Tag>& tags)
{
    if (imageType == Exiv2::ImageType::tiff) {
        // exiv2 cannot create a TIFF: start from a header and a first directory holding the width.
        const char stub[] = "II*\0\x08\0\0\0"
                            "\x01\0"
                            "\0\x01\x03\0\x01\0\0\0\x01\0\0\0"
                            "\0\0\0\0";
        std::ofstream(path, std::ios::binary).write(stub, sizeof stub - 1);
    }
    Exiv2::Image::AutoPtr image = imageType == Exiv2::ImageType::tiff
                                      ? Exiv2::ImageFactory::open(path.string())
                                      : Exiv2::ImageFactory::create(imageType, path.string());
    if (image.get() == nullptr) {
        throw std::runtime_error("exiv2 cannot create " + path.string());
    }
    for (const Tag& tag : tags) {
        if (tag.key.rfind("Xmp.", 0) == 0) {
            image->xmpData()[tag.key] = tag.value;
        } else {
            addExif(image->exifData(), tag);
        }
    }
    image->writeMetadata();
}

/// The full set of camera details a modern camera writes, with a position in Paris.
inline std::vector<Tag> fullExif()
{
    return {
        {"Exif.Image.Make", "Canon"},
        {"Exif.Image.Model", "Canon EOS R5"},
        {"Exif.Image.Orientation", "6"},
        {"Exif.Image.DateTime", "2019:06:02 08:00:00"},
        {"Exif.Photo.DateTimeOriginal", "2019:06:01 12:34:56"},
        {"Exif.Photo.ExposureTime", "1/250"},
        {"Exif.Photo.FNumber", "28/10"},
        {"Exif.Photo.ExposureProgram", "3"},
        {"Exif.Photo.ISOSpeedRatings", "400"},
        {"Exif.Photo.ExposureBiasValue", "-2/3"},
        {"Exif.Photo.SubjectDistance", "35/10"},
        {"Exif.Photo.MeteringMode", "5"},
        {"Exif.Photo.Flash", "16"},
        {"Exif.Photo.FocalLength", "50/1"},
        {"Exif.Photo.FocalLengthIn35mmFilm", "50"},
        {"Exif.Photo.BodySerialNumber", " 012345 "},
        {"Exif.Photo.LensMake", "Canon"},
        {"Exif.Photo.LensModel", "RF24-70mm F2.8 L IS USM\n"},
        {"Exif.GPSInfo.GPSLatitudeRef", "N"},
        {"Exif.GPSInfo.GPSLatitude", "48/1 51/1 0/1"},
        {"Exif.GPSInfo.GPSLongitudeRef", "E"},
        {"Exif.GPSInfo.GPSLongitude", "2/1 21/1 0/1"},
        {"Exif.GPSInfo.GPSAltitudeRef", "0"},
        {"Exif.GPSInfo.GPSAltitude", "35/1"},
        {"Exif.GPSInfo.GPSImgDirection", "9050/100"},
    };
}

} // namespace corvel::test

#pragma GCC diagnostic pop
