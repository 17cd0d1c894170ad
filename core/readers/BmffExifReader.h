#pragma once

#include <optional>
#include <string>

#include "readers/BmffLayout.h"
#include "readers/RawImageSize.h"

namespace Exiv2 {
class BasicIo;
class ExifData;
} // namespace Exiv2

namespace corvel {

/// Reads the Exif metadata of HEIC, HEIF, AVIF and CR3 files without exiv2's box parser, which
/// refuses some files whose Exif block is intact and takes minutes over forged ones. A HEIF image's
/// Exif block comes from libheif, or from where the box walk located it when libheif refuses the
/// file (one cut short, say); a CR3 keeps its Exif directories in the CMT boxes of Canon's own box.
/// The blocks are then decoded by exiv2.
namespace BmffExifReader {

/// What the file told besides its Exif values.
struct Found {
    /// The usual extension of the format in upper case ("HEIC", "HEIF", "AVIF", "CR3").
    std::string formatExtension;
    /// The image's size, where the format keeps it beside the Exif block.
    std::optional<PixelSize> size;
};

/// Fills `exif` from the file behind `io`, whose boxes `layout` describes; absent when the file is
/// none of these formats or holds no Exif block that decodes. libheif is given the file only when
/// the walk found an image within its limits. Never throws.
std::optional<Found> read(Exiv2::BasicIo& io, const BmffLayout& layout, Exiv2::ExifData& exif);

} // namespace BmffExifReader

} // namespace corvel
