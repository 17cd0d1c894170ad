/*
 * Takes sources into the library and removes folders from it. The choosers and openItem lead to
 * one pick or add method per kind of source, which turns away work during a reset and, for the two
 * libraries, validates the item before any state changes. Lightroom libraries and folders are then
 * bookmarked, published and scanned here, while a Photos library is handed to its coordinator.
 * Removing a folder has two halves: stored data is deleted in the background, then finishRemoval
 * drops the bookmark and the entry.
 */
#include "library/Library.h"

#include "common/Background.h"
#include "common/ThreadPools.h"
#include "library/ApplePhotosCoordinator.h"
#include "library/Bookmark.h"
#include "platform/SystemLog.h"
#include "readers/FolderSource.h"
#include "readers/LibraryPick.h"

namespace corvel {

namespace {

// A link is judged by what it points to. If the target can't be resolved, the absolute path is
// used, and if even that fails, the item as given; openItem then decides what to make of it.
std::filesystem::path followLinks(const std::filesystem::path& item)
{
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(item, ec);
    if (ec) {
        return item;
    }
    std::filesystem::path resolved = std::filesystem::canonical(absolute, ec);
    return ec ? absolute : resolved;
}

bool isDirectory(const std::filesystem::path& item)
{
    std::error_code ec;
    return std::filesystem::is_directory(item, ec);
}

} // namespace

void Library::chooseLightroomLibrary()
{
    if (const auto shown = choosers("a Lightroom library")) {
        shown->chooseLightroomLibrary([this](const std::filesystem::path& item) { pickLightroomLibrary(item); });
    }
}

void Library::choosePhotosLibrary(std::function<void()> completion)
{
    // Without choosers nobody will pick or cancel, so the completion runs right here and the
    // caller isn't left waiting.
    const auto shown = choosers("a Photos library");
    if (!shown) {
        if (completion) {
            completion();
        }
        return;
    }
    // Until Apple Photos was scanned from a readable package, any pick is the one that connects it.
    const bool connected
        = m_applePhotos.record && m_applePhotosCoordinator && canRead(m_applePhotosCoordinator->photosAccess());
    // Pick and cancel share one completion, and whichever comes first takes it out and leaves an
    // empty function. A pick followed by a cancel therefore runs it once.
    auto shared = std::make_shared<std::function<void()>>(std::move(completion));
    shown->choosePhotosLibrary(
        connected ? LibraryChoosers::PhotosPick::iCloudDetails : LibraryChoosers::PhotosPick::first,
        [this, shared](const std::filesystem::path& item) { pickPhotosLibrary(item, std::exchange(*shared, {})); },
        [shared] {
            if (auto done = std::exchange(*shared, {})) {
                done();
            }
        });
}

void Library::addFolder()
{
    if (const auto shown = choosers("a folder")) {
        shown->chooseFolder([this](const std::filesystem::path& item) { openItem(item); });
    }
}

void Library::openItem(const std::filesystem::path& item)
{
    const std::filesystem::path resolved = followLinks(item);
    // The order matters: library packages are folders too, so the plain folder test comes last, or
    // a library would be added as a folder of photos.
    if (LibraryPick::isPhotosLibrary(resolved)) {
        pickPhotosLibrary(resolved);
    } else if (LibraryPick::isLightroomLibrary(resolved)) {
        pickLightroomLibrary(resolved);
    } else if (isDirectory(resolved)) {
        addFolderSource(resolved);
    } else {
        post(Notice::notALibraryOrFolder());
    }
}

void Library::pickLightroomLibrary(const std::filesystem::path& library)
{
    if (isResetting()) {
        return;
    }
    if (const auto problem = LibraryPick::validateLightroomPick(library)) {
        post(Notice::wrongPick(*problem));
        return;
    }
    // A valid pick settles an earlier refusal. The change is marked only if there was such a
    // notice to remove.
    if (NoticeList::dismiss(m_notices, QStringLiteral("wrong-pick"))) {
        mark(LibraryChange::notices);
    }
    m_choices->set(ChoiceKey::lightroomBookmark, Bookmark::make(library));
    // The stored data of another library stays until this one's scan has committed.
    SourceState changed = m_lightroom;
    // Only the location changes; the copy carries the rest of the state over, including the record
    // of what is stored.
    changed.url = library;
    replaceState(m_lightroom, std::move(changed));
    publish();
    scan(m_lightroom.id);
}

void Library::pickPhotosLibrary(const std::filesystem::path& library, std::function<void()> completion)
{
    // Used on the paths that end here. It refers to completion itself, so it must not be called
    // after the move at the end, where the coordinator takes the callback over.
    const auto done = [&] {
        if (completion) {
            completion();
        }
    };
    if (isResetting()) {
        done();
        return;
    }
    if (const auto problem = LibraryPick::validatePhotosPick(library)) {
        post(Notice::wrongPick(*problem));
        done();
        return;
    }
    if (NoticeList::dismiss(m_notices, QStringLiteral("wrong-pick"))) {
        mark(LibraryChange::notices);
    }
    if (!m_applePhotosCoordinator) {
        SystemLog::errorLine("library", "no Apple Photos coordinator to adopt " + library.string());
        done();
        return;
    }
    m_applePhotosCoordinator->adoptPackage(library, std::move(completion));
}

void Library::addFolderSource(const std::filesystem::path& folder)
{
    if (isResetting()) {
        return;
    }
    // The id comes from the folder's location, which makes it the test for duplicates: adding the
    // same folder twice leaves one bookmark and one entry, and the second time merely scans again.
    const std::string id = FolderSource::locationOf(folder);
    if (find(id) != nullptr) {
        scan(id);
        return;
    }
    std::vector<Defaults::Data> bookmarks = folderBookmarks();
    bookmarks.push_back(Bookmark::make(folder));
    m_choices->set(ChoiceKey::folderBookmarks, std::move(bookmarks));
    // The entry has to be in m_folders before scan(id), which is given nothing but the id.
    m_folders.push_back(SourceState::folder(folder));
    mark(LibraryChange::sources);
    reload();
    publish();
    scan(id);
}

bool Library::keepsFolderBookmark(const Defaults::Data& bookmark, const std::string& id)
{
    std::optional<std::filesystem::path> folder = Bookmark::resolve(bookmark);
    if (!folder) {
        folder = Bookmark::storedPath(bookmark);
    }
    // A bookmark that yields neither a resolved nor a stored path is kept, since nothing shows
    // that it belongs to the folder being removed.
    return !folder || FolderSource::locationOf(*folder) != id;
}

void Library::removeFolder(const std::string& id)
{
    const SourceState* state = find(id);
    // A folder that is being scanned or can't start work is left alone, and so is an id that is
    // unknown or belongs to another kind of source.
    if (state == nullptr || state->kind != SourceKind::folder || state->phase.isScanning() || !canStartWork(id)) {
        return;
    }
    // The record's id is copied now because the deletion runs later, when m_folders may have
    // changed and the state pointer may no longer be valid.
    const std::optional<std::int64_t> recordId
        = state->record ? std::optional<std::int64_t>(state->record->id) : std::nullopt;
    // While the id is in this set, continueResetWhenIdle holds a reset back, so the store isn't
    // cleared in the middle of this deletion.
    m_removing.insert(id);
    // Deleting waits for the writer that a running import holds, so it never runs here.
    Background::run(
        m_pools.userInitiated(), this,
        [store = m_store, recordId] {
            // A folder without a record has nothing stored, yet it takes the same route, so
            // finishRemoval runs for it too.
            if (!recordId) {
                return;
            }
            try {
                store->deleteSource(*recordId);
            } catch (const std::exception& error) {
                SystemLog::errorLine(
                    "scan", std::string("a folder's stored data could not be deleted: ") + error.what());
            }
        },
        [this, id, recordId] { finishRemoval(id, recordId); });
}

void Library::finishRemoval(const std::string& id, std::optional<std::int64_t> recordId)
{
    // Must precede continueResetWhenIdle below, which does nothing while m_removing has entries.
    // That last call lets a reset requested during the removal go ahead.
    m_removing.erase(id);
    if (recordId) {
        forgetSourceData(*recordId);
    }
    std::vector<Defaults::Data> bookmarks = folderBookmarks();
    std::erase_if(bookmarks, [&](const Defaults::Data& bookmark) { return !keepsFolderBookmark(bookmark, id); });
    m_choices->set(ChoiceKey::folderBookmarks, std::move(bookmarks));
    std::erase_if(m_folders, [&](const SourceState& folder) { return folder.id == id; });
    mark(LibraryChange::sources);
    m_rescanCompletion.cancel(id);
    raiseScanGeneration();
    publish();
    continueResetWhenIdle();
}

} // namespace corvel
