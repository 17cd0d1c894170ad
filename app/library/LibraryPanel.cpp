/*
 * Builds the file dialogs that ask for a library or a folder and holds back a pick of the wrong
 * kind. The static makers configure one shared constructor; those for a library also install a
 * test and a refusal text, which accept() consults before it lets the dialog close. A pick that
 * passes leaves through the picked signal as a file system path.
 */
#include "library/LibraryPanel.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QStandardPaths>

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

// Goes through the file system's own byte encoding; fromPath is the way back, so a name with
// accents survives the trip between Qt and std::filesystem.
std::filesystem::path toPath(const QString& file)
{
    return std::filesystem::path(QFile::encodeName(file).toStdString());
}

QString fromPath(const std::filesystem::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

// Borrows the text of the library's own wrong-pick notice, so a refusal reads the same in the
// panel as outside it. Just the last part of the path is named.
QString wrongPickMessage(LibraryPick::Problem::Cause cause, const std::filesystem::path& item)
{
    return Notice::wrongPick(LibraryPick::Problem(cause, item.filename().string())).message;
}

void startAt(LibraryPanel* panel, const char* libraryName)
{
    const std::filesystem::path pictures = LibraryPanel::picturesFolder();
    // The folder is set first because the selection below is a bare name, looked up in the current
    // folder.
    panel->setDirectory(fromPath(pictures));
    // With an error code, a Pictures folder that can't be read counts as having no library: the
    // panel opens there with nothing selected instead of throwing.
    std::error_code ec;
    if (std::filesystem::exists(pictures / libraryName, ec)) {
        panel->selectFile(QString::fromUtf8(libraryName));
    }
}

} // namespace

LibraryPanel::LibraryPanel(const QString& title, const QString& message, const QString& prompt)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // Has to come before layout() is used below: the grid that takes the message belongs to Qt's
    // own dialog, and a native one has none to extend.
    setOption(QFileDialog::DontUseNativeDialog);
    setWindowTitle(title);
    setLabelText(QFileDialog::Accept, prompt);
    setFileMode(QFileDialog::Directory);
    // Ordinary files stay visible beside the folders, although the Directory mode set above picks
    // folders.
    setOption(QFileDialog::ShowDirsOnly, false);
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        auto* label = new QLabel(message, this);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        // rowCount() is the first row past the existing ones, so the message lands under the
        // dialog's own widgets and spans all columns. Were the layout not a grid, the panel would
        // work without the message.
        grid->addWidget(label, grid->rowCount(), 0, 1, grid->columnCount());
    }
}

LibraryPanel* LibraryPanel::lightroom()
{
    auto* panel = new LibraryPanel(QStringLiteral("Choose your Lightroom library"),
        QStringLiteral("Pick ") + quotedName(LibraryPick::lightroomLibraryName)
            + QStringLiteral(". Corvel reads it and never changes it."),
        QStringLiteral("Choose"));
    panel->setObjectName(QStringLiteral("panel.lightroom"));
    panel->m_matches = [](const std::filesystem::path& item) { return LibraryPick::isLightroomLibrary(item); };
    panel->m_wrongPick = [](const std::filesystem::path& item) {
        return wrongPickMessage(LibraryPick::Problem::Cause::notALightroomLibrary, item);
    };
    startAt(panel, LibraryPick::lightroomLibraryName);
    return panel;
}

LibraryPanel* LibraryPanel::photos()
{
    auto* panel = new LibraryPanel(QStringLiteral("Choose your Photos library"),
        QStringLiteral("Pick ") + quotedName(LibraryPick::photosLibraryName)
            + QStringLiteral(
                " to read camera details for photos stored in iCloud. Corvel reads it and never changes it."),
        QStringLiteral("Choose"));
    panel->setObjectName(QStringLiteral("panel.photos"));
    panel->m_matches = [](const std::filesystem::path& item) { return LibraryPick::isPhotosLibrary(item); };
    panel->m_wrongPick = [](const std::filesystem::path& item) {
        return wrongPickMessage(LibraryPick::Problem::Cause::notAPhotosLibrary, item);
    };
    startAt(panel, LibraryPick::photosLibraryName);
    return panel;
}

LibraryPanel* LibraryPanel::folder()
{
    auto* panel = new LibraryPanel(QStringLiteral("Add a folder of photos"),
        QStringLiteral("Pick a folder. Corvel reads its photos and subfolders and never changes them."),
        QStringLiteral("Add Folder"));
    // No m_matches is set here, so accept() takes whichever folder is picked.
    panel->setObjectName(QStringLiteral("panel.folder"));
    panel->setDirectory(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    return panel;
}

std::filesystem::path LibraryPanel::picturesFolder()
{
    // The account's entry is asked before the environment. A missing, empty or relative directory
    // falls back to Qt's home path; an entry of "/Users/me" gives "/Users/me/Pictures". The entry
    // lies in storage that a later call may overwrite, so it is copied into a path at once.
    const passwd* entry = ::getpwuid(::getuid());
    std::filesystem::path home = entry != nullptr && entry->pw_dir != nullptr && *entry->pw_dir == '/'
                                     ? std::filesystem::path(entry->pw_dir)
                                     : toPath(QDir::homePath());
    return home / "Pictures";
}

void LibraryPanel::accept()
{
    const QStringList files = selectedFiles();
    if (files.isEmpty()) {
        return;
    }
    const std::filesystem::path item = toPath(files.first());
    // m_wrongPick is called only when m_matches is set and fails, so a maker that sets one must
    // set both.
    if (m_matches && !m_matches(item)) {
        auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), m_wrongPick(item), QMessageBox::Ok, this);
        box->setObjectName(QStringLiteral("panel.wrongPick"));
        box->setTextFormat(Qt::PlainText);
        box->setAttribute(Qt::WA_DeleteOnClose);
        // open() returns at once, and the return below skips the base class, so the panel stays up
        // behind the warning for another pick.
        box->open();
        return;
    }
    // Deletion on close is deferred to the event loop, so the panel still exists when picked is
    // emitted after this call.
    QFileDialog::accept();
    emit picked(item);
}

} // namespace corvel
