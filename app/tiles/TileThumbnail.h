#pragma once

#include <QByteArray>
#include <QImage>

#include <filesystem>
#include <optional>

namespace corvel {

/// Small JPEG pictures for the source tiles, made from image files or encoded image data at a
/// bounded pixel size, with the image's orientation applied. Images are decoded at thumbnail size
/// wherever the format allows it, and an image whose declared size would need more than
/// `allocationLimitMegabytes` of pixels is refused before it is decoded (the same limit is set as
/// Qt's image allocation limit for the process). Safe from any thread.
namespace TileThumbnail {

inline constexpr int defaultSize = 480;
inline constexpr int jpegQuality = 82;
inline constexpr int allocationLimitMegabytes = 512;

/// A thumbnail of the file at most `size` pixels on its longer side (never upscaled): HEIC and
/// HEIF through libheif, camera raw files from their embedded preview, everything else through
/// Qt's image readers. Absent when the file is missing, unreadable, too large or not an image.
std::optional<QByteArray> make(const std::filesystem::path& file, int size = defaultSize);

/// The same for an encoded image held in memory (a JPEG derivative, a raw file's preview).
/// `orientation` (EXIF 1 to 8) is applied when the data does not carry its own.
std::optional<QByteArray> makeFromData(const QByteArray& data, int size = defaultSize, int orientation = 1);

/// The image as JPEG at the quality of every tile photo; absent when it cannot be encoded.
std::optional<QByteArray> jpegData(const QImage& image);

/// The image turned as EXIF orientation `orientation` (1 to 8) says.
QImage oriented(const QImage& image, int orientation);

/// The longer side of a thumbnail of an image of `declared` size: min(longer side, `size`).
int targetSide(QSize declared, int size);

} // namespace TileThumbnail

} // namespace corvel
