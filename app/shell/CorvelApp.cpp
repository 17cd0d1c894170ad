#include "shell/CorvelApp.h"

#include "appearance/DarkTheme.h"
#include "appearance/Fonts.h"
#include "library/Library.h"
#include "platform/SystemLog.h"
#include "shell/AppDelegate.h"
#include "shell/ClipboardHandOver.h"
#include "shell/InstanceChannel.h"
#include "shell/MainWindow.h"
#include "shell/ProcessEnd.h"
#include "shell/StartupFailure.h"
#include "shell/StartupGuard.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace corvel {

namespace {

bool hasDisplay()
{
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

/// The paths on the command line (after Qt has taken its own options), made absolute so that
/// another copy can open them; their bytes are kept as given.
std::vector<std::filesystem::path> openedItems(int argc, char* argv[])
{
    std::vector<std::filesystem::path> items;
    for (int i = 1; i < argc; ++i) {
        std::error_code ec;
        std::filesystem::path item = std::filesystem::absolute(argv[i], ec);
        items.push_back(ec ? std::filesystem::path(argv[i]) : item);
    }
    return items;
}

/// Shows why Corvel cannot start and ends the process with status 1 once it is read.
int failToStart(const QString& message)
{
    SystemLog::errorLine("startup", message.toStdString());
    auto* box = new QMessageBox(QMessageBox::Critical, StartupFailure::title(), message, QMessageBox::Ok);
    box->setObjectName(QStringLiteral("startupFailure"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QDialog::finished, box, [] { QApplication::exit(1); });
    box->open();
    return QApplication::exec();
}

int showWindow(AppDelegate& delegate, const AppFolders& folders, const std::vector<std::filesystem::path>& items)
{
    Library* library = nullptr;
    try {
        library = &delegate.library();
    } catch (const StoreError& error) {
        return failToStart(StartupFailure::message(error));
    }
    MainWindow window(
        *library, delegate.applePhotos(), StatisticsModel::environment(library->pools()), folders.shareImageFolder());
    InstanceChannel channel;
    if (!channel.listen(StartupGuard::instanceSocket(folders))) {
        SystemLog::errorLine(
            "startup", "other copies cannot reach this one; they will quit without bringing it forward");
    }
    QObject::connect(&channel, &InstanceChannel::activated, &window, [&](const auto& item) {
        window.bringForward();
        delegate.openItems(item ? std::vector{*item} : std::vector<std::filesystem::path>{});
    });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &delegate, [&] { delegate.willTerminate(); });
    // The process ends soon after the window has closed (ProcessEnd): what the clipboard holds of
    // Corvel's goes to the clipboard manager first, while the event loop still runs to serve it.
    ClipboardHandOver handOver;
    QObject::connect(&handOver, &ClipboardHandOver::finished, qApp, [](ClipboardHandOver::End end) {
        SystemLog::errorLine("clipboard", ClipboardHandOver::describe(end));
        QApplication::exit(0);
    });
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, &window, [&] {
        channel.close();
        if (!handOver.start()) {
            QApplication::exit(0);
        }
    });
    window.show();
    delegate.didFinishLaunching();
    delegate.openItems(items);
    return QApplication::exec();
}

} // namespace

int CorvelApp::run(int argc, char* argv[])
{
    if (!hasDisplay()) {
        std::fputs("Corvel: no display found. Start Corvel from a desktop session, or set DISPLAY or "
                   "WAYLAND_DISPLAY.\n",
            stderr);
        return 1;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvel"));
    QApplication::setApplicationVersion(QStringLiteral(CORVEL_VERSION));
    // Docks find the icon through the desktop entry; the window carries the same files itself.
    QApplication::setDesktopFileName(QStringLiteral("corvel"));
    const AppFolders folders = AppFolders::fromEnvironment();
    std::vector<std::filesystem::path> items;
    try {
        items = StartupGuard::run(folders, openedItems(argc, argv));
    } catch (const StoreLockError& error) {
        return failToStart(StartupFailure::message(error));
    }
    DarkTheme::apply(application);
    Fonts::registerFonts();
    AppDelegate delegate(folders);
    // The window and the channel have gone; the library, its threads and its store are left to the
    // process's end, whatever a scan is doing.
    ProcessEnd::now(showWindow(delegate, folders, items));
}

} // namespace corvel
