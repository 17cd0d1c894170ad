#pragma once

#include <cstdint>
#include <optional>

namespace Exiv2 {
class Image;
}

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

} // namespace RawImageSize

} // namespace corvel
