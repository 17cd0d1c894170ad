#include "shell/MainWindow.h"

#include <QDesktopServices>
#include <QMenuBar>

#include "shell/ContentView.h"
#include "shell/UpdatePage.h"

namespace corvel {

MainWindow::MainWindow(Library& library, QWidget* parent)
    : QMainWindow(parent)
    , m_content(new ContentView(library, this))
{
    setWindowTitle(QStringLiteral("Corvel"));
    setMinimumSize(minimumWindowSize);
    resize(defaultWindowSize);
    setCentralWidget(m_content);
    addHelpMenu();
}

void MainWindow::addHelpMenu()
{
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("menu.help"));
    QAction* update = help->addAction(QStringLiteral("Check for Updates…"));
    update->setObjectName(QStringLiteral("command.checkForUpdates"));
    update->setEnabled(updatePageUrl().isValid() && !updatePageUrl().isEmpty());
    connect(update, &QAction::triggered, this, [] { QDesktopServices::openUrl(updatePageUrl()); });
}

void MainWindow::bringForward()
{
    if (isMinimized()) {
        showNormal();
    }
    show();
    raise();
    activateWindow();
}

} // namespace corvel
