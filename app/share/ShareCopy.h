#pragma once

#include <QString>

#include <QByteArray>

#include <functional>
#include <optional>

#include "share/ShareImage.h"

class QMessageBox;

namespace corvel {

/// The "Copy Share Image" command: the picture is made first, and the clipboard is replaced only
/// by a picture that was made.
namespace ShareCopy {

/// Makes the picture with `make` and then puts its PNG on the clipboard with `putOnClipboard`
/// (false: the clipboard did not take it). When either fails the reason is logged and returned in
/// the user's words, and the clipboard holds what it held before a picture was made.
std::optional<QString> copy(
    const std::function<ShareImage()>& make, const std::function<bool(const QByteArray&)>& putOnClipboard);

/// Logs why the picture could not be made and says it in the user's words.
QString cannotMake(const ShareImageError& error);

/// The window-modal message that says a picture could not be copied or shared, to be presented
/// over the window.
QMessageBox* problemMessage(const QString& problem);

} // namespace ShareCopy

} // namespace corvel
