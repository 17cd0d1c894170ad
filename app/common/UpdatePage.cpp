#include "common/UpdatePage.h"

#include <QDesktopServices>

#include "platform/SystemLog.h"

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

void openUpdatePage()
{
    if (!QDesktopServices::openUrl(updatePageUrl())) {
        SystemLog::write("updates", "the update page did not open: " + updatePageUrl().toString().toStdString());
    }
}

} // namespace corvel
