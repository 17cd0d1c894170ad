#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <variant>

#include "share/FileWriter.h"
#include "share/ShareCardContent.h"

namespace corvel {

/// A picture card that could not be made.
class ShareImageError : public std::runtime_error {
public:
    enum class Cause {
        cannotRender, ///< no image of the card's size could be made
        cannotEncode, ///< the image could not be written as PNG
    };

    explicit ShareImageError(Cause cause);

    Cause cause() const noexcept { return m_cause; }

private:
    Cause m_cause;
};

/// The picture card of the statistic on screen: 2400 × 1800 pixels, kept as the image drawn and its
/// PNG bytes, and written to the share folder for dragging and opening.
struct ShareImage {
    static constexpr int pixelWidth = 2400;
    static constexpr int pixelHeight = 1800;
    /// Pixels per unit of the 960 × 720 card.
    static constexpr double scale = 2.5;

    QImage image;
    QByteArray png;
    /// "Corvel - Photos by " + the headline + ".png".
    QString fileName;
    /// Where the bytes were written; none when writing failed.
    std::optional<QString> filePath;
    /// Why the bytes were not written, when they were not.
    std::optional<FileWriteError> fileProblem;

    /// Draws, encodes and writes the card into `folder` with `writer`; the folder holds only the
    /// newest picture. Throws `ShareImageError` when no picture can be made; a failed write leaves
    /// `filePath` absent, `fileProblem` saying why, and no part of the file behind.
    static ShareImage make(
        const ShareCardContent& content, const std::filesystem::path& folder, const FileWriter& writer = {});

    /// The card drawn at `scale`; throws `ShareImageError` (cannotRender).
    static QImage render(const ShareCardContent& content);
    /// PNG bytes of `image`; throws `ShareImageError` (cannotEncode).
    static QByteArray encode(const QImage& image);
    /// The file name for a headline; a "/" or a NUL in it becomes "-", so the name stays one file.
    static QString fileNameFor(const QString& headline);
    /// Empties `folder`, makes it again and writes `png` into it under `fileName` with `writer`,
    /// giving the file's path. When that fails, says why on standard error and gives the reason.
    static std::variant<QString, FileWriteError> writeFile(const QByteArray& png, const QString& fileName,
        const std::filesystem::path& folder, const FileWriter& writer = {});
};

} // namespace corvel
