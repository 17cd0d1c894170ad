/*
 * Makes small image files for tests: plain JPEGs, TIFFs with an optional embedded preview, and
 * HEICs. Qt encodes the JPEG pixels, exiv2 adds metadata to a file already on disk, and libheif
 * writes the HEIC on its own. The JPEG bytes also serve as the preview placed inside the TIFF.
 */
#pragma once

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageWriter>

#include <libheif/heif.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/ImageFixture.h"

namespace corvel::test {

/// A JPEG of one colour with the bytes Qt writes.
inline QByteArray jpegBytes(QSize size, QColor color = Qt::red)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpeg").write(image);
    return bytes;
}

inline void writeBytes(const std::filesystem::path& path, const QByteArray& bytes)
{
    // Creates missing parent folders first, since opening an output stream does not create them.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());
}

/// A JPEG file, with an EXIF orientation written through exiv2 when it is not 1.
inline void writeJpeg(const std::filesystem::path& path, QSize size, int orientation = 1, QColor color = Qt::red)
{
    writeBytes(path, jpegBytes(size, color));
    // The tag is added by reopening the finished file, so the pixels stay as encoded: an 800 by
    // 600 image with orientation 6 is still stored as 800 by 600.
    if (orientation != 1) {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(path.string());
        image->readMetadata();
        image->exifData()["Exif.Image.Orientation"] = static_cast<uint16_t>(orientation);
        image->writeMetadata();
    }
}

/// A camera-raw-like TIFF holding only metadata and, when `preview` is valid, an embedded JPEG
/// preview of that size.
inline void writeRaw(const std::filesystem::path& path, QSize preview, int orientation = 1)
{
    // The file must exist with its basic metadata before exiv2 can reopen it to add the
    // orientation and the preview.
    writeImage(path, Exiv2::ImageType::tiff, {{"Exif.Image.Make", "NIKON CORPORATION"}});
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(path.string());
    image->readMetadata();
    image->exifData()["Exif.Image.Orientation"] = static_cast<uint16_t>(orientation);
    // A default-constructed QSize is invalid (-1 by -1), so passing QSize() gives a file without a
    // preview.
    if (preview.isValid()) {
        const QByteArray jpeg = jpegBytes(preview, Qt::blue);
        Exiv2::ExifThumb(image->exifData())
            .setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(jpeg.constData()), static_cast<long>(jpeg.size()));
    }
    image->writeMetadata();
}

/// A HEIC file encoded by libheif; false when this libheif has no HEVC encoder.
inline bool writeHeic(const std::filesystem::path& path, QSize size)
{
    if (!heif_have_encoder_for_format(heif_compression_HEVC)) {
        return false;
    }
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_image* image = nullptr;
    // The steps run left to right and stop at the first failure, so the plane is added only to an
    // image that was created. Whatever was not reached stays null for the cleanup below.
    bool written
        = heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code == heif_error_Ok
          && heif_image_create(size.width(), size.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image)
                     .code
                 == heif_error_Ok
          && heif_image_add_plane(image, heif_channel_interleaved, size.width(), size.height(), 8).code
                 == heif_error_Ok;
    if (written) {
        int stride = 0;
        uint8_t* pixels = heif_image_get_plane(image, heif_channel_interleaved, &stride);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                // Rows are `stride` bytes apart, which may be more than width * 3 because of
                // padding. The pixel at x = 2, y = 1 starts at byte stride + 6.
                uint8_t* pixel = pixels + y * stride + x * 3;
                pixel[0] = 0;
                pixel[1] = 200;
                pixel[2] = 0;
            }
        }
        written = heif_context_encode_image(context, image, encoder, nullptr, nullptr).code == heif_error_Ok
                  && heif_context_write_to_file(context, path.c_str()).code == heif_error_Ok;
    }
    // Reached on success and failure alike; the null checks cover a chain that stopped before the
    // image or the encoder existed.
    if (image) {
        heif_image_release(image);
    }
    if (encoder) {
        heif_encoder_release(encoder);
    }
    heif_context_free(context);
    return written;
}

} // namespace corvel::test
