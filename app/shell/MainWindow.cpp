#include "shell/MainWindow.h"

#include <QDesktopServices>
#include <QMenuBar>

#include "shell/ContentView.h"
#include "shell/UpdatePage.h"
#include "statistics/StatisticsMenu.h"

namespace corvel {

MainWindow::MainWindow(Library& library, StatisticsModel::Environment environment, QWidget* parent)
    : QMainWindow(parent)
    , m_content(new ContentView(library, std::move(environment), this))
{
    setWindowTitle(QStringLiteral("Corvel"));
    setMinimumSize(minimumWindowSize);
    resize(defaultWindowSize);
    setCentralWidget(m_content);
    addViewMenu();
    addHelpMenu();
}

void MainWindow::addViewMenu()
{
    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("menu.view"));
    // No saved views are stored yet.
    m_statisticsMenu = new StatisticsMenu(
        *view, [] { return SavedViews{}; }, this);
    auto follow = [this] { m_statisticsMenu->setCommands(m_content->statisticsCommands()); };
    connect(m_content, &ContentView::screenChanged, this, follow);
    connect(m_content, &ContentView::modalShowingChanged, this, follow);
    connect(m_content, &ContentView::statisticsCommandsChanged, this, follow);
    follow();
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
