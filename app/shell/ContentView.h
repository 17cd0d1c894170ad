#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include <QPointer>
#include <QWidget>

#include "common/ScreenKind.h"
#include "common/SourceSelection.h"
#include "library/ApplePhotosCoordinator.h"
#include "library/Library.h"
#include "library/ScanActivity.h"
#include "library/SourceState.h"
#include "statistics/StatisticsCommands.h"
#include "statistics/StatisticsSheets.h"
#include "statsmodel/StatisticsModel.h"

class QDialog;
class QStackedWidget;

namespace corvel {

class Appearance;
class ICloudOfferSheet;
class SettingsView;
class Library;
class SavedViewList;
class StatisticsFeed;
class StatisticsModels;
class StatisticsView;

/// The root view of the window: shows one screen at a time (the sources first, the statistics of
/// one source or of all sources, the settings) and takes libraries and folders dropped on it. Its
/// statistics feed keeps the models and the statistics screen told about the library; the models
/// open a source's statistics by themselves after its first scan.
class ContentView : public QWidget {
    Q_OBJECT

public:
    struct Screen {
        ScreenKind kind = ScreenKind::sources;
        /// What the statistics screen counts.
        SourceSelection selection;
        friend bool operator==(const Screen&, const Screen&) = default;
    };

    /// The statistics models count on the threads of `environment`, which must outlive this view.
    /// The statistics screens save views into `savedViews` and write share images into `shareFolder`.
    ContentView(Library& library, ApplePhotosCoordinator& applePhotos, StatisticsModel::Environment environment,
        SavedViewList& savedViews, std::filesystem::path shareFolder, QWidget* parent = nullptr);
    /// Stops counting the sheets up over the window first: those of a screen go with it.
    ~ContentView() override;

    const Screen& screen() const noexcept { return m_screen; }
    void setScreen(const Screen& screen);

    /// The page shown for a screen kind; its object name is the screen's name.
    QWidget* page(ScreenKind kind) const;
    /// Gives the keys to the screen on show: its page, or the first of its controls that takes them.
    void focusScreen();

    /// The user's accent, read once from the library's defaults and kept for the life of the window.
    Appearance& appearance() const { return *m_appearance; }
    StatisticsModels& statistics() const { return *m_statistics; }
    /// The statistics screen of the model on show; none before the first is shown.
    StatisticsView* statisticsView() const;
    /// The settings screen while it is shown.
    SettingsView* settingsView() const;

    /// A sheet or dialog of the window is up: nothing opens by itself and the menu waits.
    bool isModalShowing() const noexcept { return m_modalCount > 0; }
    /// Shows a sheet or a chooser over the window, window-modal, with `open()`: the one way a modal
    /// window comes up, so the modal flag holds for as long as it is up. It goes when it closes.
    void presentModal(QDialog* dialog);

    /// The iCloud offer sheet while it is up.
    ICloudOfferSheet* iCloudOfferSheet() const;

    /// The commands of the statistics screen while it is shown and no sheet is up; none otherwise.
    std::optional<StatisticsCommands> statisticsCommands();

signals:
    void screenChanged();
    /// What `statisticsCommands` gives may have changed, though the screen has not.
    void statisticsCommandsChanged();
    void modalShowingChanged(bool showing);

protected:
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void connectLibrary();
    /// Shows `screen`, with a new statistics screen for `statistics` when given.
    void present(const Screen& screen, StatisticsModel* statistics = nullptr);
    void showStatistics(StatisticsModel* model);
    void dropStatisticsView();
    /// Drops the screens other than the `shown` kind's, and makes a statistics screen for
    /// `statistics` when given.
    void replaceScreens(ScreenKind shown, StatisticsModel* statistics);
    void makeStatisticsView(StatisticsModel& model);
    void showSettings();
    void resetFinished(Library::ResetOutcome outcome, Library::ResetCause cause);
    void stop(const ScanActivity& activity);
    std::function<void()> rescanAction() const;
    void followICloudOffer();
    void modalClosed();
    /// What every statistics screen saves into, writes to and shows its sheets with.
    ScreenSharing screenSharing();

    Library& m_library;
    ApplePhotosCoordinator& m_applePhotos;
    SavedViewList& m_savedViews;
    const std::filesystem::path m_shareFolder;
    Appearance* m_appearance;
    Screen m_screen;
    QStackedWidget* m_pages;
    StatisticsModels* m_statistics;
    StatisticsFeed* m_feed;
    QWidget* m_statisticsPage;
    QPointer<StatisticsView> m_statisticsView;
    QWidget* m_settingsPage;
    QPointer<SettingsView> m_settings;
    QPointer<ICloudOfferSheet> m_offerSheet;
    int m_modalCount = 0;
};

} // namespace corvel
