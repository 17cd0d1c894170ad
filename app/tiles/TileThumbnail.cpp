/*
 * Turns an image file or encoded bytes into a small JPEG, refusing images that are too large or
 * were cut short. make() picks a route by file extension: HEIF images are read whole and scaled
 * here, raw files hand their embedded preview to makeFromData(), and other files go straight to
 * decode(). There the declared size is checked, the image is read under a DamageWatch, then scaled
 * and turned. Successful routes end in jpegData(); a failed step gives an empty optional.
 */
#include "tiles/TileThumbnail.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QTransform>

#include <algorithm>
#include <mutex>

#include "readers/ImageTypes.h"
#include "tiles/HeifImage.h"
#include "tiles/RawPreview.h"

namespace corvel::TileThumbnail {

namespace {

constexpr qint64 bytesPerPixel = 4;

// Qt's JPEG reader fills the missing part of a cut file with grey and reports the damage only as
// a warning. While a thumbnail is decoded on this thread, such a warning marks the image as
// damaged instead of reaching the log; every other message goes on to the previous handler.
thread_local bool t_decoding = false;
thread_local bool t_damaged = false;
QtMessageHandler g_previousHandler = nullptr;

// Installed for the whole process, so it also runs for messages from other threads and outside
// decoding; the thread-local flag sends those on to the previous handler.
void watchDecoding(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const bool fromImageReader
        = context.category != nullptr && QLatin1String(context.category).startsWith(QLatin1String("qt.gui.imageio"));
    if (t_decoding && type == QtWarningMsg && fromImageReader
        && message.contains(QLatin1String("premature end"), Qt::CaseInsensitive)) {
        t_damaged = true;
        return;
    }
    if (g_previousHandler != nullptr) {
        g_previousHandler(type, context, message);
    }
}

class DamageWatch {
public:
    DamageWatch()
    {
        // The handler is installed once and stays: installing it again would make
        // g_previousHandler point at watchDecoding itself, and forwarding would recurse without
        // end.
        static std::once_flag installed;
        std::call_once(installed, [] { g_previousHandler = qInstallMessageHandler(watchDecoding); });
        t_decoding = true;
        t_damaged = false;
    }
    DamageWatch(const DamageWatch&) = delete;
    DamageWatch& operator=(const DamageWatch&) = delete;
    ~DamageWatch() { t_decoding = false; }

    bool damaged() const { return t_damaged; }
};

bool fitsAllocationLimit(QSize size)
{
    // Widening to 64 bits before multiplying avoids int overflow. With 512 MB the limit is
    // 134,217,728 pixels, so 16384 × 8192 just fits.
    const qint64 limit = qint64{allocationLimitMegabytes} * 1024 * 1024;
    return qint64{size.width()} * size.height() * bytesPerPixel <= limit;
}

// After a scaled read the picture already fits and comes back untouched; the work here is for HEIF
// images and for formats that declared no size beforehand.
QImage scaledToFit(const QImage& image, int size)
{
    const int side = targetSide(image.size(), size);
    if (std::max(image.width(), image.height()) <= side) {
        return image;
    }
    return image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Reads at thumbnail size; with `orientation` 0 the reader applies the image's own orientation.
std::optional<QByteArray> decode(QImageReader& reader, int size, int orientation)
{
    static std::once_flag limited;
    std::call_once(limited, [] { QImageReader::setAllocationLimit(allocationLimitMegabytes); });
    reader.setAutoTransform(orientation == 0);
    const QSize declared = reader.size();
    if (declared.isValid()) {
        if (declared.isEmpty() || !fitsAllocationLimit(declared)) {
            return std::nullopt;
        }
        const int side = targetSide(declared, size);
        // A 6000 × 4000 image at size 480 is read at 480 × 320. A 10000 × 10 strip would come to
        // 480 × 0, so each side is kept at 1 or more.
        reader.setScaledSize(declared.scaled(side, side, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    }
    // Starts right before the read, which clears any mark left by an earlier image on this thread.
    const DamageWatch watch;
    QImage image = reader.read();
    if (image.isNull() || watch.damaged()) {
        return std::nullopt;
    }
    image = scaledToFit(image, size);
    return jpegData(orientation == 0 ? image : oriented(image, orientation));
}

std::optional<QByteArray> fromRawPreview(const std::filesystem::path& file, int size)
{
    const std::optional<RawPreviewImage> preview = RawPreview::read(file, size);
    if (!preview) {
        return std::nullopt;
    }
    const QByteArray data(
        reinterpret_cast<const char*>(preview->bytes.data()), static_cast<qsizetype>(preview->bytes.size()));
    return makeFromData(data, size, preview->orientation);
}

std::optional<QByteArray> fromHeif(const std::filesystem::path& file, int size)
{
    const QImage image = HeifImage::read(file, allocationLimitMegabytes);
    if (image.isNull()) {
        return std::nullopt;
    }
    return jpegData(scaledToFit(image, size));
}

bool isHeif(const std::string& extension)
{
    QString lower = QString::fromStdString(extension).toLower();
    return lower == QLatin1String("heic") || lower == QLatin1String("heif") || lower == QLatin1String("hif");
}

} // namespace

int targetSide(QSize declared, int size)
{
    return std::min(std::max(declared.width(), declared.height()), size);
}

std::optional<QByteArray> make(const std::filesystem::path& file, int size)
{
    const std::string extension = ImageTypes::extensionOf(file);
    if (isHeif(extension)) {
        return fromHeif(file, size);
    }
    if (ImageTypes::isRawExtension(extension)) {
        return fromRawPreview(file, size);
    }
    QImageReader reader(QString::fromStdString(file.string()));
    return decode(reader, size, 0);
}

std::optional<QByteArray> makeFromData(const QByteArray& data, int size, int orientation)
{
    // QBuffer needs a non-const array. The copy shares its bytes with `data`, and both it and the
    // buffer must outlive the reader.
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The data's own orientation wins; a raw file's applies only to a preview that has none.
    const bool carriesOwn = reader.transformation() != QImageIOHandler::TransformationNone;
    // With 0 the reader does the turning; an orientation of 6 for a preview without its own is
    // applied by oriented() after the read.
    return decode(reader, size, carriesOwn || orientation <= 1 ? 0 : orientation);
}

std::optional<QByteArray> jpegData(const QImage& image)
{
    if (image.isNull()) {
        return std::nullopt;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(jpegQuality);
    if (!writer.write(image) || bytes.isEmpty()) {
        return std::nullopt;
    }
    return bytes;
}

QImage oriented(const QImage& image, int orientation)
{
    // Values 5 to 8 swap width and height. For 5, a quarter turn clockwise followed by a
    // left-right mirror moves pixel (x, y) to (y, x). 1 and values out of range leave the image as
    // it is.
    switch (orientation) {
    case 2:
        return image.mirrored(true, false);
    case 3:
        return image.transformed(QTransform().rotate(180));
    case 4:
        return image.mirrored(false, true);
    case 5:
        return image.transformed(QTransform().rotate(90)).mirrored(true, false);
    case 6:
        return image.transformed(QTransform().rotate(90));
    case 7:
        return image.transformed(QTransform().rotate(270)).mirrored(true, false);
    case 8:
        return image.transformed(QTransform().rotate(270));
    default:
        return image;
    }
}

} // namespace corvel::TileThumbnail
