#include "shell/MainWindow.h"

#include <QDesktopServices>
#include <QMenuBar>

#include "library/Library.h"
#include "saved/SavedViewList.h"
#include "shell/ContentView.h"
#include "shell/UpdatePage.h"
#include "statistics/StatisticsMenu.h"

namespace corvel {

MainWindow::MainWindow(
    Library& library, StatisticsModel::Environment environment, std::filesystem::path shareFolder, QWidget* parent)
    : QMainWindow(parent)
    , m_savedViews(new SavedViewList(library.choices().stored(), this))
    , m_content(new ContentView(library, std::move(environment), *m_savedViews, std::move(shareFolder), this))
{
    // The reset removes every stored choice, the saved views among them.
    connect(&library, &Library::resetFinished, m_savedViews, &SavedViewList::reload);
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
    m_statisticsMenu = new StatisticsMenu(
        *view, [this] { return m_savedViews->views(); }, this);
    connect(m_savedViews, &SavedViewList::viewsChanged, m_statisticsMenu, &StatisticsMenu::update);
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
