#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <filesystem>
#include <functional>
#include <string>

#include "appearance/AccentColors.h"
#include "saved/SavedViewList.h"

class QDialog;

namespace corvel {

class SaveViewSheet;
class ShareImageSheet;
class ShownStatisticCache;
class StatisticsModel;

/// What the window gives every statistics screen for its sheets: where views are saved and share
/// images written, and how a sheet is shown over the window.
struct ScreenSharing {
    /// The window's saved views; they outlive every screen.
    SavedViewList& savedViews;
    /// The private folder that holds the newest share image.
    std::filesystem::path shareFolder;
    /// The product's address on the picture card; empty when the build names none.
    QString webAddress;
    /// Shows a sheet or a message over the window, window-modal.
    std::function<void(QDialog*)> present;
    /// A sheet or a dialog of the window is up.
    std::function<bool()> modalShowing;
};

/// The statistics screen's two sheets, share image and save view, and the actions that open them.
/// Neither opens while another sheet of the window is up. A picture that cannot be made says so in
/// a message instead of opening nothing.
class StatisticsSheets : public QObject {
    Q_OBJECT

public:
    StatisticsSheets(
        StatisticsModel& model, const ShownStatisticCache& shown, ScreenSharing sharing, QObject* parent = nullptr);
    ~StatisticsSheets() override;

    /// Makes the picture card of the statistic on screen and shows the share sheet; nothing while
    /// the statistic is uncounted or counts no photo.
    void openShareSheet(const AccentColors& accent);
    /// Shows the save sheet for what is on screen, when it can be saved.
    void openSaveSheet(const AccentColors& accent);
    /// The save sheet's two callbacks: whether a saved view has this name, and saving the
    /// request's view under it.
    bool saveViewExists(const std::string& name) const;
    SavedViewList::Outcome saveView(const SavedView& state, const std::string& name);

    SavedViewList& savedViews() const { return m_sharing.savedViews; }

    /// The sheets while they are up.
    ShareImageSheet* shareSheet() const;
    SaveViewSheet* saveSheet() const;

    /// Puts the picture card of `model` in `accent` on the clipboard, made first so that a failure
    /// leaves the clipboard alone and is said in a message. The menu keeps this.
    static void copyShareImage(const StatisticsModel& model, const AccentColors& accent, const ScreenSharing& sharing);

private:
    StatisticsModel& m_model;
    const ShownStatisticCache& m_shown;
    ScreenSharing m_sharing;
    QPointer<ShareImageSheet> m_shareSheet;
    QPointer<SaveViewSheet> m_saveSheet;
};

} // namespace corvel
