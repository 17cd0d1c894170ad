/*
 * Builds the texts shown when a source or a pick goes wrong, and keeps them in a list. The id
 * decides which notices replace each other: a fixed id allows one in the list, an id with a source
 * or package in it allows one for each. The action decides which notices go away when a scan
 * starts, because clearFor reads the source and the package out of it. Changing an id or an action
 * here therefore also changes how long a notice stays.
 */
#include "library/Notice.h"

#include <algorithm>

#include "library/SourceState.h"

namespace corvel {

namespace {

// Shared by all the notices about a bad pick, so a second bad pick replaces the message about the
// first.
const QString wrongPickId = QStringLiteral("wrong-pick");

QString quoted(const std::string& name)
{
    return QStringLiteral("“") + QString::fromStdString(name) + QStringLiteral("”");
}

} // namespace

// Each message names the picked item and offers the chooser for the kind of library that was
// wanted, so the user can try again from the notice.
Notice Notice::wrongPick(const LibraryPick::Problem& problem)
{
    const QString name = quoted(problem.name());
    const QString lightroomName = quoted(LibraryPick::lightroomLibraryName);
    const QString photosName = quoted(LibraryPick::photosLibraryName);
    switch (problem.cause()) {
    case LibraryPick::Problem::Cause::notALightroomLibrary:
        return {wrongPickId, QStringLiteral("Not a Lightroom library"),
            name + QStringLiteral(" is not a Lightroom library. Pick ") + lightroomName
                + QStringLiteral(", usually in your Pictures folder. Nothing was changed."),
            ChooseLightroom{}};
    case LibraryPick::Problem::Cause::noLightroomCatalog:
        return {wrongPickId, QStringLiteral("No catalog in this library"),
            name
                + QStringLiteral(" has no Lightroom catalog inside, so there is nothing to read. Open it once in "
                                 "Lightroom, then choose it again. Nothing was changed."),
            ChooseLightroom{}};
    case LibraryPick::Problem::Cause::lightroomCatalogUnreadable:
        return {wrongPickId, QStringLiteral("This Lightroom library cannot be read"),
            name
                + QStringLiteral(" holds a catalog Corvel is not allowed to read. Check the library's permissions, "
                                 "then choose it again. Nothing was changed."),
            ChooseLightroom{}};
    case LibraryPick::Problem::Cause::notAPhotosLibrary:
        return {wrongPickId, QStringLiteral("Not a Photos library"),
            name + QStringLiteral(" is not a Photos library. Pick ") + photosName
                + QStringLiteral(", usually in your Pictures folder. Nothing was changed."),
            ChoosePhotosLibrary{}};
    case LibraryPick::Problem::Cause::noPhotosDatabase:
        return {wrongPickId, QStringLiteral("This Photos library cannot be read"),
            name
                + QStringLiteral(
                    " has no Photos database Corvel can read. Pick the library Photos opens with, usually ")
                + photosName + QStringLiteral(" in your Pictures folder. Nothing was changed."),
            ChoosePhotosLibrary{}};
    case LibraryPick::Problem::Cause::photosDatabaseUnreadable:
        return {wrongPickId, QStringLiteral("This Photos library cannot be read"),
            name
                + QStringLiteral(" holds a folder Corvel is not allowed to read. Check the library's permissions, "
                                 "then choose it again. Nothing was changed."),
            ChoosePhotosLibrary{}};
    }
    // Reached only by a value outside the enumeration, since each case returns. The result then
    // has an empty id and no action.
    return {};
}

Notice Notice::notALibraryOrFolder()
{
    return {wrongPickId, QStringLiteral("Not a library or folder"),
        QStringLiteral("Drop a Lightroom library or a folder of photos."), std::nullopt};
}

// The Resume action names the source, so the next ordinary scan of that source clears this notice
// through clearFor.
Notice Notice::interrupted(const QString& sourceName, const std::string& sourceId)
{
    return {QStringLiteral("interrupted-") + QString::fromStdString(sourceId), QStringLiteral("Scan interrupted"),
        QStringLiteral("The last scan of ") + sourceName
            + QStringLiteral(" stopped before it finished, probably because Corvel quit. The numbers from the scan "
                             "before are unchanged."),
        Resume{sourceId}};
}

// The id carries the source id, so two folders that fail have a notice each, while a folder that
// fails twice keeps only the newer one.
Notice Notice::readFailed(const QString& sourceName, const std::string& sourceId, bool isFolder)
{
    const QString id = QStringLiteral("read-") + QString::fromStdString(sourceId);
    if (isFolder) {
        return {id, QStringLiteral("Folder could not be read"),
            QStringLiteral("Corvel could not read ") + sourceName
                + QStringLiteral(". Check the folder is still there and its disk is connected, then scan again."),
            ScanAgain{sourceId}};
    }
    return {id, QStringLiteral("Library could not be opened"),
        QStringLiteral("Corvel could not copy or open the ") + sourceName
            + QStringLiteral(" library. Check there is free space on this computer and that the library has not "
                             "moved, then scan again. Nothing was changed."),
        ScanAgain{sourceId}};
}

// Takes its wording from readFailed and then replaces the id and the action, so the text for a
// package cannot drift from the text for a library.
Notice Notice::packageReadFailed(const std::filesystem::path& package)
{
    const std::string& sourceId = SourceState::applePhotosId;
    Notice notice = readFailed(quoted(package.filename().string()), sourceId, false);
    // One notice per package, as per folder: each names its package and reads it again.
    notice.id = QStringLiteral("read-") + QString::fromStdString(package.string());
    // With the package in the action, an ordinary Apple Photos scan leaves this notice alone, and
    // only a scan of the same package clears it.
    notice.action = ScanAgain{sourceId, package};
    return notice;
}

// The id is fixed, but the action names the source, so clearFor finds it like the other notices
// that offer a new scan.
Notice Notice::lightroomBusy(const std::string& sourceId)
{
    return {QStringLiteral("lightroom-busy"), QStringLiteral("Lightroom is busy"),
        QStringLiteral("Lightroom kept changing the library while Corvel was copying it. Quit Lightroom or wait for "
                       "it to finish syncing, then scan again."),
        ScanAgain{sourceId}};
}

// Offers no action, so nothing in the notice says which source it belongs to. clearFor recognises
// it by this id, and the two strings must stay the same.
Notice Notice::lightroomFormat(const std::string& version)
{
    return {QStringLiteral("lightroom-format"), QStringLiteral("Unknown Lightroom format"),
        QStringLiteral("This library uses catalog format ") + QString::fromStdString(version)
            + QStringLiteral(", which this version of Corvel cannot read yet. Nothing was imported, and the numbers "
                             "from your last scan are unchanged."),
        std::nullopt};
}

// Nothing asks for a permission on this system: access is the package the user chose. So the notice
// says what became of that package and offers the chooser, which is what helps.
Notice Notice::photosNoAccess()
{
    return {QStringLiteral("photos-access"), QStringLiteral("No access to Photos"),
        QStringLiteral("Corvel could not read the Photos library: it is no longer where it was, or its folder's "
                       "permissions keep Corvel out. Choose the Photos library again, then scan again."),
        ChoosePhotosLibrary{}};
}

// The caller supplies the whole message. With no action and no special case in clearFor, the
// notice stays until it is dismissed or a newer one replaces it.
Notice Notice::photosDatabase(const QString& message)
{
    return {QStringLiteral("photos-database"), QStringLiteral("Camera details not added"), message, std::nullopt};
}

// Answers only for the two actions that scan a source. The choosers name none, so their notices
// count as belonging to no source.
std::optional<std::string> Notice::actionSourceId() const
{
    if (!action) {
        return std::nullopt;
    }
    if (const auto* scanAgain = std::get_if<ScanAgain>(&*action)) {
        return scanAgain->sourceId;
    }
    if (const auto* resume = std::get_if<Resume>(&*action)) {
        return resume->sourceId;
    }
    return std::nullopt;
}

// Empty for three different reasons: no action, an action other than ScanAgain, or a ScanAgain of
// the library in use. clearFor checks the source first, which rules out the first of them.
std::optional<std::filesystem::path> Notice::actionPackage() const
{
    const auto* scanAgain = action ? std::get_if<ScanAgain>(&*action) : nullptr;
    return scanAgain != nullptr ? scanAgain->package : std::nullopt;
}

namespace NoticeList {

void post(std::vector<Notice>& notices, Notice notice)
{
    // `notice` is the function's own copy, so its id stays valid while matching entries are
    // erased. Posting B to the list A, B, C gives B, A, C.
    dismiss(notices, notice.id);
    notices.insert(notices.begin(), std::move(notice));
}

bool dismiss(std::vector<Notice>& notices, const QString& id)
{
    return std::erase_if(notices, [&](const Notice& notice) { return notice.id == id; }) > 0;
}

bool clearFor(
    std::vector<Notice>& notices, const std::string& sourceId, const std::optional<std::filesystem::path>& candidate)
{
    // For a notice that names a source, both the source and the package must match, and two empty
    // packages count as equal. Say the list holds a failure of the library in use and one of
    // package P: a scan without a candidate removes the first, a scan of P the second.
    return std::erase_if(notices, [&](const Notice& notice) {
        if (const auto owner = notice.actionSourceId()) {
            return *owner == sourceId && notice.actionPackage() == candidate;
        }
        // Notices without a source in their action end up here. Apart from the format notice they
        // survive a scan, such as one about a wrong pick.
        return notice.id == QStringLiteral("lightroom-format") && sourceId == SourceState::lightroomId;
    }) > 0;
}

} // namespace NoticeList

} // namespace corvel
