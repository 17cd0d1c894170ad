#include "shell/CorvelApp.h"

#include "appearance/DarkTheme.h"
#include "appearance/Fonts.h"
#include "shell/MainWindow.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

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
    DarkTheme::apply(application);
    Fonts::registerFonts();
    MainWindow window;
    window.show();
    return QApplication::exec();
}

} // namespace corvel
