#pragma once

#include <QString>

#include <optional>

#include "appearance/AccentColors.h"
#include "common/UrlOpener.h"
#include "share/FileWriter.h"
#include "share/ShareImage.h"
#include "widgets/Sheet.h"

class QFileDialog;
class QLabel;
class QMenu;
class QMimeData;

namespace corvel {

class SharePreview;
class TileButton;

/// Offers a picture card: the user drags it out, copies it, or through Share opens it, shows it in
/// the file manager or saves a copy of it. Escape and Done close it. What fails is said in the
/// line under the picture, with what to do instead; nothing else changes.
class ShareImageSheet : public Sheet {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 616;
    static constexpr QSize dragPreviewSize{240, 180};

    /// Open and Show in Files hand the picture to the desktop through `open`; copies are written
    /// by `writer`.
    ShareImageSheet(ShareImage share, const AccentColors& accent, QWidget* parent = nullptr,
        UrlOpener open = openOnDesktop, FileWriter writer = {});

    /// What the sheet says when a copy could not be saved.
    static QString saveProblem(const FileWriteError& error);
    /// What the sheet says when the picture's own file could not be written.
    static QString fileProblem(const FileWriteError& error);

    const ShareImage& share() const { return m_share; }
    /// Copy was pressed and the clipboard took the picture.
    bool copied() const { return m_copied; }
    /// The words under the picture: the hint, or why the last action failed.
    QString note() const;
    QMenu* shareMenu() const { return m_menu; }

    /// What a drag of the picture carries: the written file's address when there is one, and the
    /// PNG bytes.
    QMimeData* dragData() const;

    void copy();
    /// Writes the picture to `path`, replacing what is there only once all of it is written.
    bool saveCopy(const QString& path);
    /// The chooser of "Save a Copy…", in the Pictures folder, opened over the sheet.
    QFileDialog* openSaveDialog();

    void done(int result) override;

private:
    void drag();
    void showProblem(const QString& problem);
    QMenu* makeShareMenu();
    void openPicture();
    void showInFiles();

    ShareImage m_share;
    UrlOpener m_open;
    FileWriter m_writer;
    SharePreview* m_preview;
    QLabel* m_note;
    TileButton* m_copy;
    QMenu* m_menu = nullptr;
    bool m_copied = false;
    bool m_dragging = false;
    /// A close asked for while the picture was being dragged, carried out once the drag ends.
    std::optional<int> m_closeAfterDrag;
};

} // namespace corvel
