#pragma once

#include <QByteArray>

namespace corvel {

/// The clipboard as the share image uses it.
namespace ShareClipboard {

/// The PNG type the picture is offered as.
inline constexpr const char* pngType = "image/png";

/// Replaces the clipboard with `png` as "image/png". False when the clipboard did not take it:
/// another program kept it, or the platform offers none. Without a clipboard manager the picture
/// stays on the clipboard only while Corvel runs.
bool copy(const QByteArray& png);

} // namespace ShareClipboard

} // namespace corvel
