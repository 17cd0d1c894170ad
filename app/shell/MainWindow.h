#pragma once

#include <QMainWindow>
#include <QSize>

#include <filesystem>
#include <memory>

#include "statsmodel/StatisticsModel.h"

namespace corvel {

class ApplePhotosCoordinator;
class ContentView;
class Library;
class PanelChoosers;
class SavedViewList;
class StatisticsMenu;

/// The one window of the application: the root view and the menu bar, whose statistics items
/// work while a statistics screen is shown and no sheet is up. Closing a menu gives the keys back
/// to the screen.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr QSize defaultWindowSize{1280, 820};
    static constexpr QSize minimumWindowSize{1240, 720};

    /// The statistics count on the threads of `environment`, which must outlive the window; share
    /// images are written into `shareFolder`. The library's choosers show over this window.
    MainWindow(Library& library, ApplePhotosCoordinator& applePhotos, StatisticsModel::Environment environment,
        std::filesystem::path shareFolder, QWidget* parent = nullptr);
    /// Takes the window down in order: the menu lets go of the statistics on show, then the screens
    /// go while the saved views they read are whole, heard by no one on the way.
    ~MainWindow() override;

    ContentView& content() const { return *m_content; }
    StatisticsMenu& statisticsMenu() const { return *m_statisticsMenu; }
    /// The saved views of the user's stored defaults, read again after the settings are reset.
    SavedViewList& savedViews() const { return *m_savedViews; }

    /// Shows the window above the others, as when another copy hands over to this one.
    void bringForward();

private:
    void addFileMenu();
    void addViewMenu();
    void addHelpMenu();
    void showAbout();
    void checkForUpdates();
    void keepScreenFocus();
    void returnFocus();

    SavedViewList* m_savedViews;
    ContentView* m_content;
    StatisticsMenu* m_statisticsMenu = nullptr;
    std::shared_ptr<PanelChoosers> m_choosers;
};

} // namespace corvel
