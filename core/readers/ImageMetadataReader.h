#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "readers/ImageProperties.h"

namespace corvel {

/// What the image-metadata layer tells of one image: its first frame's properties and, when the
/// format was recognised, the format's usual file extension in upper case ("JPEG", "HEIC").
struct ImageMetadata {
    ImageProperties properties;
    std::optional<std::string> formatExtension;
    /// Text values left out because they were binary, not UTF-8 or longer than the bound on stored
    /// texts (`StoredText::longest`).
    std::int64_t droppedTexts = 0;
};

/// Reads image metadata through exiv2 without decoding pixels. Safe from any thread: the library
/// is set up once per process (HEIC and CR3 on, its own log silenced) and never decodes an XMP
/// packet in it; the packet's lens and serial number are read by `XmpAuxReader`. Nor does it copy
/// more of any text value than one byte past `StoredText::longest`, in this process. A HEIC, HEIF or
/// CR3 whose boxes exiv2 refuses, or in which it finds no Exif, is read through `BmffExifReader`;
/// a raw file's size is that of its full image (`RawImageSize`). Anything that is not a readable image yields absent;
/// nothing throws.
namespace ImageMetadataReader {

/// Sets exiv2 up for this process, once; every reader calls it before its first use of exiv2.
void setUpExiv2();

/// Reads an open regular file through its descriptor alone; `size` is its size when opened and
/// `name` only labels the library's messages.
std::optional<ImageMetadata> readDescriptor(int descriptor, std::int64_t size, const std::string& name);
std::optional<ImageMetadata> readData(std::span<const std::uint8_t> bytes);

} // namespace ImageMetadataReader

} // namespace corvel
