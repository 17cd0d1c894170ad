/*
 * Turns the two steps of copying a picture, making it and handing over its PNG bytes, into one
 * optional result: empty means success, a string is the text to show. Only `ShareImageError` is
 * caught; other exceptions from either callback reach the caller.
 */
#include "share/ShareCopy.h"

#include <QMessageBox>

#include "platform/SystemLog.h"

namespace corvel::ShareCopy {

std::optional<QString> copy(
    const std::function<ShareImage()>& make, const std::function<bool(const QByteArray&)>& putOnClipboard)
{
    try {
        const ShareImage made = make();
        if (!putOnClipboard(made.png)) {
            SystemLog::errorLine("share", "the share image could not be put on the clipboard");
            return QStringLiteral("The picture could not be put on the clipboard. Use Share Image… and drag it out "
                                  "instead.");
        }
    } catch (const ShareImageError& error) {
        return cannotMake(error);
    }
    return std::nullopt;
}

QString cannotMake(const ShareImageError& error)
{
    SystemLog::errorLine("share", std::string("share image not made: ") + error.what());
    return QStringLiteral("The picture could not be made: ") + QString::fromUtf8(error.what()) + u'.';
}

// The box has no parent, so the caller takes charge of it. Plain text keeps characters such as "<"
// in `problem` from being read as markup.
QMessageBox* problemMessage(const QString& problem)
{
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Share image"), problem, QMessageBox::Ok);
    box->setObjectName(QStringLiteral("share.problem"));
    box->setTextFormat(Qt::PlainText);
    return box;
}

} // namespace corvel::ShareCopy
