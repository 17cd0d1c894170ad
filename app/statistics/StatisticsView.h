#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "appearance/AccentColors.h"
#include "library/ScanActivity.h"
#include "statistics/StatisticsSheets.h"
#include "stats/Statistic.h"

namespace corvel {

class Appearance;
class DrawnSavedList;
class MainRow;
class RangeBand;
class SavedPicker;
class ScanProgressRow;
class ShownStatisticCache;
class StatisticStrip;
class StatisticsHeader;
class StatisticsModel;
class TextLine;

/// The statistics screen of one source, or of all sources: the header, the strip of statistics,
/// a progress line while work runs, the date band and the main row of ranked list and chart. Made
/// for one model and replaced with it; it counts nothing and shows what its model has counted. Escape closes an open
/// list or else goes back; arrow keys that reach it are taken, so that they go nowhere else.
class StatisticsView : public QWidget {
    Q_OBJECT

public:
    /// How a host that renders the screen, for a picture of it, has it drawn. The window's screen
    /// keeps the defaults: nothing drawn open.
    struct RenderOptions {
        /// The saved-view list is drawn open under its button.
        bool savedListDrawnOpen = false;
        /// The name of the row drawn hovered in that list.
        std::optional<std::string> savedListDrawnHover;
    };

    /// What the root view hands the screen besides its model.
    struct Inputs {
        std::function<void()> back;
        /// Stops one running job (a scan, the header pass, the Photos database read).
        std::function<void(const ScanActivity&)> stop;
        /// List rows that do not fit scroll (else they are cut).
        bool scrolls = true;
        /// A list that does not scroll keeps its last rows in view.
        bool listAtEnd = false;
        AccentColors accent;
    };

    /// The screen saves views and shows its sheets through `sharing`.
    StatisticsView(StatisticsModel& model, Inputs inputs, ScreenSharing sharing, QWidget* parent = nullptr);
    /// The screen as a host that renders it has it drawn.
    StatisticsView(
        StatisticsModel& model, Inputs inputs, ScreenSharing sharing, RenderOptions render, QWidget* parent = nullptr);
    ~StatisticsView() override;

    StatisticsModel& model() const { return m_model; }
    const ShownStatisticCache& shown() const { return *m_shown; }

    /// The jobs running on the sources shown, first the one the progress line shows.
    void setActivities(std::vector<ScanActivity> activities);
    const std::vector<ScanActivity>& activities() const { return m_activities; }
    /// Adds iCloud camera details; empty while that is not offered.
    void setAddICloudDetails(std::function<void()> add);
    void setAccent(const AccentColors& accent);
    /// Takes every later change of `appearance`'s accent, for as long as both live.
    void followAccent(const Appearance& appearance);

    // The screen's actions, for its controls and the statistics menu.
    void openShareSheet();
    void openSaveSheet();
    StatisticsSheets& sheets() const { return *m_sheets; }
    /// The "Saved" button at the strip's end.
    SavedPicker& savedPicker() const { return *m_picker; }
    /// The saved-view list drawn open over the screen; none unless the render options ask for it.
    DrawnSavedList* drawnSavedList() const { return m_drawnSavedList; }

    /// The main row on show; none while the statistic is still being counted.
    MainRow* mainRow() const;
    /// "Counting…", while it shows.
    TextLine* countingText() const;
    ScanProgressRow& progressRow() const { return *m_progress; }
    StatisticStrip& strip() const { return *m_strip; }
    RangeBand& rangeBand() const { return *m_band; }

    /// Gives the keyboard to the screen, as when a date band handle lets go of it.
    void takeFocus();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    /// The place at the strip's right end, for the saved views.
    QWidget* makeStripTrailing();
    /// The place of the date band, under the progress line.
    QWidget* makeRangeBand();
    /// The saved-view list drawn open over everything else, with the row of `hovered` drawn hovered.
    DrawnSavedList* makeDrawnSavedList(std::optional<std::string> hovered);

    void shownChanged();
    /// Puts the main row of what is counted, or "Counting…", in the main row's place.
    void showMain();

    StatisticsModel& m_model;
    Inputs m_inputs;
    ShownStatisticCache* m_shown;
    StatisticsSheets* m_sheets;
    SavedPicker* m_picker = nullptr;
    DrawnSavedList* m_drawnSavedList = nullptr;
    std::function<void()> m_addICloudDetails;
    std::vector<ScanActivity> m_activities;
    StatisticsHeader* m_header;
    StatisticStrip* m_strip;
    ScanProgressRow* m_progress;
    RangeBand* m_band = nullptr;
    QWidget* m_main;
    QPointer<MainRow> m_mainRow;
    QPointer<TextLine> m_counting;
    /// The statistic the main row was last made for.
    Statistic m_shownSelection;
};

} // namespace corvel
