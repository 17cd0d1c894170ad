/*
 * Passes an address to Qt's desktop services and returns their answer.
 */
#include "common/UrlOpener.h"

#include <QDesktopServices>

namespace corvel {

bool openOnDesktop(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace corvel
