#include "shell/MainWindow.h"

#include <QApplication>
#include <QKeySequence>
#include <QMenuBar>
#include <QTimer>

#include "appearance/AppIcon.h"
#include "common/UpdatePage.h"
#include "library/Library.h"
#include "saved/SavedViewList.h"
#include "shell/AboutDialog.h"
#include "shell/ContentView.h"
#include "shell/PanelChoosers.h"
#include "shell/QuitKeys.h"
#include "statistics/StatisticsMenu.h"
#include "widgets/UpdateCommand.h"

namespace corvel {

MainWindow::MainWindow(Library& library, ApplePhotosCoordinator& applePhotos, StatisticsModel::Environment environment,
    std::filesystem::path shareFolder, QWidget* parent)
    : QMainWindow(parent)
    , m_savedViews(new SavedViewList(library.choices().stored(), this))
    , m_content(
          new ContentView(library, applePhotos, std::move(environment), *m_savedViews, std::move(shareFolder), this))
    , m_choosers(std::make_shared<PanelChoosers>([this](QDialog* panel) { m_content->presentModal(panel); }))
{
    library.setChoosers(m_choosers);
    // The reset removes every stored choice, the saved views among them.
    connect(&library, &Library::resetFinished, m_savedViews, &SavedViewList::reload);
    setWindowTitle(QStringLiteral("Corvel"));
    setWindowIcon(AppIcon::load());
    setMinimumSize(minimumWindowSize);
    resize(defaultWindowSize);
    setCentralWidget(m_content);
    addFileMenu();
    addViewMenu();
    addHelpMenu();
    keepScreenFocus();
}

MainWindow::~MainWindow()
{
    disconnect(m_content, nullptr, this, nullptr);
    delete m_statisticsMenu;
    delete m_content;
}

void MainWindow::addFileMenu()
{
    // The application menu's Quit has no home of its own here.
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("menu.file"));
    QAction* quit = file->addAction(QStringLiteral("Quit"));
    quit->setObjectName(QStringLiteral("command.quit"));
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Quit);
    // Some platform themes bind nothing to quitting; Ctrl+Q is what every Linux desktop uses.
    const QKeySequence controlQ(Qt::CTRL | Qt::Key_Q);
    if (!keys.contains(controlQ)) {
        keys.append(controlQ);
    }
    quit->setShortcuts(keys);
    // Quitting is closing the one window, with all that closing it does.
    connect(quit, &QAction::triggered, this, &QWidget::close);
    // The keys quit as well with a list, a sheet or an alert up.
    new QuitKeys(*quit, *this);
}

void MainWindow::keepScreenFocus()
{
    for (QMenu* menu : menuBar()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
        connect(menu, &QMenu::aboutToHide, this, [this] { QTimer::singleShot(0, this, &MainWindow::returnFocus); });
    }
}

void MainWindow::returnFocus()
{
    // A menu closed with Escape leaves the bar holding the keys, its title lit: the screen takes
    // them back, and the bar lets go of its title as it loses the focus.
    if (QApplication::activePopupWidget() == nullptr && menuBar()->hasFocus()) {
        m_content->focusScreen();
    }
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
    // Where a Linux desktop looks for what macOS puts first in the application menu.
    QAction* about = help->addAction(QStringLiteral("About Corvel"));
    about->setObjectName(QStringLiteral("command.about"));
    about->setMenuRole(QAction::NoRole);
    connect(about, &QAction::triggered, this, &MainWindow::showAbout);
    QAction* update = help->addAction(QStringLiteral("Check for Updates…"));
    update->setObjectName(QStringLiteral("command.checkForUpdates"));
    update->setEnabled(hasUpdatePage());
    connect(update, &QAction::triggered, this, [this] { checkForUpdates(); });
}

void MainWindow::showAbout()
{
    m_content->presentModal(new AboutDialog(
        m_content->appearance(), hasUpdatePage() ? updatePageUrl() : QUrl(), [this] { checkForUpdates(); }));
}

void MainWindow::checkForUpdates()
{
    UpdateCommand::run([this](QDialog* message) { m_content->presentModal(message); });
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
