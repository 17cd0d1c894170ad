/*
 * Parses the built-in address once, strictly: malformed text gives an invalid URL.
 */
#include "shell/UpdatePage.h"

namespace corvel {

QUrl updatePageUrl()
{
    static const QUrl url(QStringLiteral(CORVEL_UPDATE_URL), QUrl::StrictMode);
    return url;
}

} // namespace corvel
