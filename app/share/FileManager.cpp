/*
 * Asks the desktop's file manager over the session bus to show a file, with opening the folder as
 * the fallback. With a bus the function returns before the outcome is known, and the fallback runs
 * later from the reply.
 */
#include "share/FileManager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>
#include <QUrl>

namespace corvel::FileManager {

void showItem(const QString& path, QObject* context, UrlOpener open, std::function<void()> failed)
{
    // Holds its own copies of the folder and callbacks, because it may run after the caller's
    // arguments are gone.
    auto openFolder = [folder = QUrl::fromLocalFile(QFileInfo(path).absolutePath()), open = std::move(open),
                          failed = std::move(failed)] {
        if (!open(folder)) {
            failed();
        }
    };
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolder();
        return;
    }
    // `context` is parent and receiver: once it is destroyed, neither the fallback nor `failed`
    // runs.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, openFolder] {
        if (watcher->isError()) {
            openFolder();
        }
        watcher->deleteLater();
    });
}

} // namespace corvel::FileManager
