/*
 * Decodes the main picture of a HEIF file into a QImage that owns its pixels, giving a null image
 * as soon as a step fails. Control runs from context to primary handle to decoded image, and
 * owning pointers release them in reverse order on every return. The size is checked on the
 * handle, before the decoding that would allocate the pixels.
 */
#include "tiles/HeifImage.h"

#include <libheif/heif.h>

#include <memory>

namespace corvel::HeifImage {

namespace {

struct ContextFree {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleRelease {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageRelease {
    void operator()(heif_image* image) const { heif_image_release(image); }
};

constexpr qint64 bytesPerPixel = 4;

} // namespace

QImage read(const std::filesystem::path& file, int allocationLimitMegabytes)
{
    const std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
    if (!context || heif_context_read_from_file(context.get(), file.c_str(), nullptr).code != heif_error_Ok) {
        return {};
    }
    heif_image_handle* rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok) {
        return {};
    }
    const std::unique_ptr<heif_image_handle, HandleRelease> handle(rawHandle);
    const qint64 width = heif_image_handle_get_width(handle.get());
    const qint64 height = heif_image_handle_get_height(handle.get());
    // Sizes are 64-bit so that the product cannot overflow an int. With a limit of 1, 512 x 512
    // needs 1,048,576 bytes and passes, while 513 x 512 is refused.
    if (width <= 0 || height <= 0 || width * height * bytesPerPixel > qint64{allocationLimitMegabytes} * 1024 * 1024) {
        return {};
    }
    heif_image* rawImage = nullptr;
    // Interleaved RGBA matches Format_RGBA8888 below; null options mean libheif's defaults.
    if (heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code
        != heif_error_Ok) {
        return {};
    }
    const std::unique_ptr<heif_image, ImageRelease> image(rawImage);
    // Rows may be padded, so QImage needs the stride as well as the width.
    int stride = 0;
    const uint8_t* pixels = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int decodedWidth = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int decodedHeight = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (pixels == nullptr || decodedWidth <= 0 || decodedHeight <= 0) {
        return {};
    }
    // The plane belongs to the libheif image: copy it out before that is released.
    return QImage(pixels, decodedWidth, decodedHeight, stride, QImage::Format_RGBA8888).copy();
}

} // namespace corvel::HeifImage
