#pragma once

#include <cstdint>
#include <optional>

namespace Exiv2 {
class ExifData;
class Image;
} // namespace Exiv2

namespace corvel {

/// Width and height in pixels.
struct PixelSize {
    std::int64_t width = 0;
    std::int64_t height = 0;

    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

/// The size of the full-resolution image of a camera raw file, where exiv2's own answer can be a
/// thumbnail's or an embedded preview's.
namespace RawImageSize {

/// For a TIFF-based file (DNG, NEF, ARW, PEF and plain TIFF): the largest image whose
/// NewSubfileType is 0 among IFD0 and its SubIFDs. For a Fujifilm RAF: the raw's cropped size from
/// the RAF header's own directory. For a Panasonic RW2: the image within the sensor's borders.
/// Absent for other formats, and when the file does not say.
/// `image` has had its metadata read; a RAF's header is read again through its `io()`.
std::optional<PixelSize> of(Exiv2::Image& image);

/// For a Canon CR3, whose Exif values `exif` holds: the image's size as its first directory (CMT1)
/// gives it, else as its Exif directory gives it, else `firstTrack`, the size of its first track,
/// which holds the full-size JPEG. Never the raw track's size, which takes in the sensor's masked
/// borders (6288 x 4056 for an image of 6000 x 4000).
std::optional<PixelSize> ofCr3(const Exiv2::ExifData& exif, std::optional<PixelSize> firstTrack);

} // namespace RawImageSize

} // namespace corvel
