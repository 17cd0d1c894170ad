/*
 * Makes a share picture in a fixed order: draw, encode, name, write. The first two throw
 * `ShareImageError` and run before the folder is touched, so a failure there leaves the previous
 * file in place. A failed write does not throw, as the image and its bytes are still usable; after
 * `make` exactly one of `filePath` and `fileProblem` is set.
 */
#include "share/ShareImage.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include <system_error>

#include "platform/SystemLog.h"
#include "share/ShareCardPainter.h"

namespace corvel {

namespace {

const char* causeText(ShareImageError::Cause cause)
{
    switch (cause) {
    case ShareImageError::Cause::cannotRender:
        return "the picture could not be drawn";
    case ShareImageError::Cause::cannotEncode:
        return "the picture could not be made into a PNG file";
    }
    // Reached only for a value outside the enumeration; the switch has no default.
    return "the picture could not be made";
}

void logUnwritten(const std::string& reason)
{
    SystemLog::errorLine("share", "share image not written: " + reason);
}

} // namespace

ShareImageError::ShareImageError(Cause cause) : std::runtime_error(causeText(cause)), m_cause(cause)
{ }

ShareImage ShareImage::make(
    const ShareCardContent& content, const std::filesystem::path& folder, const FileWriter& writer)
{
    ShareImage made;
    made.image = render(content);
    made.png = encode(made.image);
    made.fileName = fileNameFor(QString::fromStdString(content.card.headline));
    auto written = writeFile(made.png, made.fileName, folder, writer);
    if (auto* path = std::get_if<QString>(&written)) {
        made.filePath = std::move(*path);
    } else {
        made.fileProblem = std::get<FileWriteError>(std::move(written));
    }
    return made;
}

QImage ShareImage::render(const ShareCardContent& content)
{
    QImage image(pixelWidth, pixelHeight, QImage::Format_RGB32);
    if (image.isNull()) {
        throw ShareImageError(ShareImageError::Cause::cannotRender);
    }
    QPainter painter(&image);
    if (!painter.isActive()) {
        throw ShareImageError(ShareImageError::Cause::cannotRender);
    }
    // Lets the card be drawn in its own units: 960 × 2.5 = 2400 and 720 × 2.5 = 1800.
    painter.scale(scale, scale);
    ShareCardPainter::paint(painter, content);
    return image;
}

QByteArray ShareImage::encode(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) {
        throw ShareImageError(ShareImageError::Cause::cannotEncode);
    }
    return bytes;
}

// Replaces characters one for one: "A/B" gives "Corvel - Photos by A-B.png".
QString ShareImage::fileNameFor(const QString& headline)
{
    QString safe = headline;
    for (QChar& character : safe) {
        if (character == u'/' || character == QChar(u'\0')) {
            character = u'-';
        }
    }
    return QStringLiteral("Corvel - Photos by ") + safe + QStringLiteral(".png");
}

std::variant<QString, FileWriteError> ShareImage::writeFile(
    const QByteArray& png, const QString& fileName, const std::filesystem::path& folder, const FileWriter& writer)
{
    // The folder holds only the newest picture.
    std::error_code error;
    // Deletes everything under `folder`, so it must be a folder used for nothing else. A folder
    // that does not exist is no error, and it is made again only if the removal succeeded.
    std::filesystem::remove_all(folder, error);
    if (!error) {
        std::filesystem::create_directories(folder, error);
    }
    if (error) {
        logUnwritten(folder.string() + ": " + error.message());
        return FileWriteError::fromErrno(error.value());
    }
    const QString path = QString::fromStdString((folder / fileName.toStdString()).string());
    // The old picture is already gone by now, so a failed write leaves the folder without one.
    if (auto failed = writer.write(path, png)) {
        logUnwritten(path.toStdString() + ": " + failed->detail);
        return *std::move(failed);
    }
    return path;
}

} // namespace corvel
