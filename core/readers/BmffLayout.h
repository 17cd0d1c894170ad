#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "readers/RawImageSize.h"

namespace Exiv2 {
class BasicIo;
}

namespace corvel {

/// What one walk over the boxes of an ISO base media file (HEIC, HEIF, AVIF, CR3) tells about its
/// image and where its Exif blocks lie. The walk streams: it reads each box's header once, keeps
/// only the few boxes named here, and visits at most `BmffLayout::largestBoxCount` boxes no deeper
/// than `BmffLayout::deepestLevel`, in every container that exiv2's own box parser enters too. A
/// file beyond those limits is a forgery or damage that no reader should walk.
struct BmffLayout {
    static constexpr int largestBoxCount = 10000;
    static constexpr int deepestLevel = 16;

    /// A stretch of the file.
    struct Extent {
        std::uint64_t offset = 0;
        std::uint64_t length = 0;

        friend bool operator==(const Extent&, const Extent&) = default;
    };
    /// One of a CR3's TIFF blocks, with the exiv2 group its first directory stands for ("Image",
    /// "Photo", "GPSInfo").
    struct Directory {
        const char* group = nullptr;
        Extent extent;
    };

    /// The usual extension of the format named by the file type box, upper case ("HEIC", "HEIF",
    /// "AVIF", "CR3"); absent for another brand.
    std::optional<std::string> formatExtension;
    /// Whether the walk stopped at its limits: such a file is never handed to exiv2 or libheif.
    bool overLimits = false;
    /// Whether the file has a primary image item (HEIF family) or an image track (CR3).
    bool hasImage = false;
    /// The primary image's size from its image spatial extent property (HEIF family), or the size
    /// of the first track that gives one in its track header (CR3, see `RawImageSize::ofCr3`).
    std::optional<PixelSize> imageSize;
    /// Where the bytes of the Exif item lie, in order (HEIF family); empty when there is none or
    /// some of it lies beyond the end of the file.
    std::vector<Extent> exifItem;
    /// A CR3's IFD0, Exif and GPS directories in Canon's own box.
    std::vector<Directory> directories;

    /// Walks the file behind `io` (opened by the caller); absent when it does not begin with a file
    /// type box. Never throws.
    static std::optional<BmffLayout> of(Exiv2::BasicIo& io);
};

} // namespace corvel
