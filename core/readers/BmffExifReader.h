#pragma once

#include <optional>
#include <string>

#include "readers/RawImageSize.h"

namespace Exiv2 {
class BasicIo;
class ExifData;
} // namespace Exiv2

namespace corvel {

/// Reads the Exif metadata of HEIC, HEIF and CR3 files without exiv2's box parser, which refuses
/// some files whose Exif block is intact: libheif finds a HEIF image's Exif block, and a CR3 keeps
/// its Exif directories in the CMT boxes of Canon's own box. The blocks are then decoded by exiv2.
namespace BmffExifReader {

/// What the file told besides its Exif values.
struct Found {
    /// The usual extension of the format in upper case ("HEIC", "HEIF", "CR3").
    std::string formatExtension;
    /// The primary image's size, where the format keeps it beside the Exif block.
    std::optional<PixelSize> size;
};

/// Fills `exif` from the file behind `io`; absent when the file is none of these formats or holds
/// no Exif block that decodes. Never throws.
std::optional<Found> read(Exiv2::BasicIo& io, Exiv2::ExifData& exif);

} // namespace BmffExifReader

} // namespace corvel
