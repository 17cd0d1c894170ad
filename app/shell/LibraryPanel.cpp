/*
 * Sets up Qt's file dialog as a chooser of one folder or library package and checks the choice
 * before letting it through. Each factory builds a panel with its texts, gives it a start folder
 * through startIn and, for the two library kinds, a test and a matching refusal text. When the
 * user confirms, accept runs that test: a refused item brings up a warning over the panel, an
 * accepted one goes out with the picked signal.
 */
#include "shell/LibraryPanel.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QSplitter>
#include <QStandardPaths>
#include <QTreeView>

#include <pwd.h>
#include <unistd.h>

#include "library/Notice.h"
#include "readers/LibraryPick.h"

namespace corvel {

namespace {

QString quotedName(const char* name)
{
    return QStringLiteral("“") + QString::fromUtf8(name) + QStringLiteral("”");
}

// encodeName and decodeName, its counterpart in fromPath, use the encoding Qt itself applies to
// file names, so both sides name the same file.
std::filesystem::path toPath(const QString& file)
{
    return std::filesystem::path(QFile::encodeName(file).toStdString());
}

QString fromPath(const std::filesystem::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

QString wrongPickMessage(LibraryPick::Problem::Cause cause, const std::filesystem::path& item)
{
    return Notice::wrongPick(LibraryPick::Problem(cause, item.filename().string())).message;
}

// The error code overload does not throw: a path that is missing or cannot be examined counts as
// no folder.
bool isFolder(const std::filesystem::path& path)
{
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

} // namespace

LibraryPanel::LibraryPanel(const QString& title, const QString& message, const QString& prompt)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // The lookups below also depend on this: they search for Qt's own widgets, which a native
    // dialog does not have. Each result is checked, so a panel without one of them just goes
    // without that adjustment.
    setOption(QFileDialog::DontUseNativeDialog);
    setWindowTitle(title);
    setLabelText(QFileDialog::Accept, prompt);
    setFileMode(QFileDialog::Directory);
    setOption(QFileDialog::ShowDirsOnly, true);
    resize(860, 540);
    // Folder names are what the user picks by: no column, nor the places beside them, is cut.
    if (auto* list = findChild<QTreeView*>(QStringLiteral("treeView"))) {
        list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    }
    if (auto* splitter = findChild<QSplitter*>(QStringLiteral("splitter"))) {
        // Uses the width set by the resize above: 180 for the places and 860 - 180 = 680 for the
        // list.
        splitter->setSizes({180, width() - 180});
    }
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        auto* label = new QLabel(message, this);
        label->setObjectName(QStringLiteral("panel.message"));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        // Rows count from 0, so rowCount() is the first free one: the message goes below the
        // dialog's own rows, across all columns.
        grid->addWidget(label, grid->rowCount(), 0, 1, grid->columnCount());
    }
}

// Tries the last folder, then the usual one, then home. A last folder deleted since then fails the
// check and falls through. The usual item is preselected only in the usual folder, and only if it
// exists there.
void LibraryPanel::startIn(const std::optional<std::filesystem::path>& lastFolder, const std::filesystem::path& home,
    const std::filesystem::path& usual, const char* usualItem)
{
    if (lastFolder && isFolder(*lastFolder)) {
        setDirectory(fromPath(*lastFolder));
        return;
    }
    // Without the usual folder the dialog would fall back on the process's working folder.
    if (!isFolder(usual)) {
        setDirectory(fromPath(home));
        return;
    }
    setDirectory(fromPath(usual));
    std::error_code ec;
    if (usualItem != nullptr && std::filesystem::exists(usual / usualItem, ec)) {
        selectFile(QString::fromUtf8(usualItem));
    }
}

LibraryPanel* LibraryPanel::lightroom(const std::optional<std::filesystem::path>& lastFolder)
{
    auto* panel = new LibraryPanel(QStringLiteral("Choose your Lightroom library"),
        QStringLiteral("Pick ") + quotedName(LibraryPick::lightroomLibraryName)
            + QStringLiteral(". Corvel reads it and never changes it."),
        QStringLiteral("Choose"));
    panel->setObjectName(QStringLiteral("panel.lightroom"));
    // The test and the refusal text must be set together: accept calls m_wrongPick whenever
    // m_matches refuses, and calling an empty std::function throws.
    panel->m_matches = [](const std::filesystem::path& item) { return LibraryPick::isLightroomLibrary(item); };
    panel->m_wrongPick = [](const std::filesystem::path& item) {
        return wrongPickMessage(LibraryPick::Problem::Cause::notALightroomLibrary, item);
    };
    panel->startIn(lastFolder, homeFolder(), picturesFolder(), LibraryPick::lightroomLibraryName);
    return panel;
}

LibraryPanel* LibraryPanel::photos(PhotosPick pick, const std::optional<std::filesystem::path>& lastFolder)
{
    // Only the message depends on the pick; the test and the start folder are the same for both.
    const QString message
        = pick == PhotosPick::first
              ? QStringLiteral("Pick your Photos library package. Corvel reads it and never changes it.")
              : QStringLiteral("Pick ") + quotedName(LibraryPick::photosLibraryName)
                    + QStringLiteral(" to read camera details for photos stored in iCloud. Corvel "
                                     "reads it and never changes it.");
    auto* panel = new LibraryPanel(QStringLiteral("Choose your Photos library"), message, QStringLiteral("Choose"));
    panel->setObjectName(QStringLiteral("panel.photos"));
    panel->m_matches = [](const std::filesystem::path& item) { return LibraryPick::isPhotosLibrary(item); };
    panel->m_wrongPick = [](const std::filesystem::path& item) {
        return wrongPickMessage(LibraryPick::Problem::Cause::notAPhotosLibrary, item);
    };
    panel->startIn(lastFolder, homeFolder(), picturesFolder(), LibraryPick::photosLibraryName);
    return panel;
}

// Sets no test, so accept lets any folder through. The start folders come from Qt, which follows
// the HOME variable, while the library choosers ask the user database first.
LibraryPanel* LibraryPanel::folder(const std::optional<std::filesystem::path>& lastFolder)
{
    auto* panel = new LibraryPanel(QStringLiteral("Add a folder of photos"),
        QStringLiteral("Pick a folder. Corvel reads its photos and subfolders and never changes them."),
        QStringLiteral("Add Folder"));
    panel->setObjectName(QStringLiteral("panel.folder"));
    panel->startIn(lastFolder, toPath(QDir::homePath()),
        toPath(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)));
    return panel;
}

std::filesystem::path LibraryPanel::homeFolder()
{
    // The entry lies in storage that a later call may overwrite, so its folder is copied into a
    // path at once. Only an absolute folder counts; an empty or relative one falls back to Qt's
    // home path.
    const passwd* entry = ::getpwuid(::getuid());
    return entry != nullptr && entry->pw_dir != nullptr && *entry->pw_dir == '/' ? std::filesystem::path(entry->pw_dir)
                                                                                 : toPath(QDir::homePath());
}

std::filesystem::path LibraryPanel::picturesFolder()
{
    return homeFolder() / "Pictures";
}

std::filesystem::path LibraryPanel::shownFolder() const
{
    return toPath(directory().absolutePath());
}

void LibraryPanel::accept()
{
    const QStringList files = selectedFiles();
    // With nothing selected the panel stays open and no signal goes out.
    if (files.isEmpty()) {
        return;
    }
    const std::filesystem::path item = toPath(files.first());
    if (m_matches && !m_matches(item)) {
        auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), m_wrongPick(item), QMessageBox::Ok, this);
        box->setObjectName(QStringLiteral("panel.wrongPick"));
        box->setTextFormat(Qt::PlainText);
        box->setAttribute(Qt::WA_DeleteOnClose);
        // open() returns at once, so the panel's own accept must be skipped by the return below;
        // the box deletes itself when closed.
        box->open();
        return;
    }
    // Closing deletes the panel through the event loop, not on the spot, so it can still emit the
    // signal, and receivers can still ask it for shownFolder().
    QFileDialog::accept();
    emit picked(item);
}

} // namespace corvel
