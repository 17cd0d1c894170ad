#pragma once

#include <QUrl>

#include <functional>

namespace corvel {

/// Hands an address to the desktop: a file to its default program, a folder to the file manager,
/// a web page to the browser. False when the desktop has nothing to open it with. A test puts a
/// failing one in the desktop's place.
using UrlOpener = std::function<bool(const QUrl&)>;

/// The desktop's own opener.
bool openOnDesktop(const QUrl& url);

} // namespace corvel
