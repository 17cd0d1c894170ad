/*
 * Parses the address set at build time once, strictly, and keeps the result.
 */
#include "common/UpdatePage.h"

namespace corvel {

QUrl updatePageUrl()
{
    static const QUrl url(QStringLiteral(CORVEL_UPDATE_URL), QUrl::StrictMode);
    return url;
}

bool hasUpdatePage()
{
    return updatePageUrl().isValid() && !updatePageUrl().isEmpty();
}

} // namespace corvel
