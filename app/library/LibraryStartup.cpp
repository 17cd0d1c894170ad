/*
 * Rebuilds the list of sources from the settings and fills it with what the store knows. The
 * restore methods set the Lightroom path and the folders from bookmarks, and settings of the wrong
 * type are logged and skipped. checkInterruptedScans and applySnapshot walk the sources present at
 * that moment, so the restoring has to come first. applySnapshot also serves after each scan, when
 * it gives every source its record and counts.
 */
#include "library/Library.h"

#include <utility>

#include "library/ApplePhotosCoordinator.h"
#include "library/Bookmark.h"
#include "platform/SystemLog.h"
#include "readers/LightroomSource.h"
#include "stats/DateRangeMemory.h"

namespace corvel {

namespace {

void logIgnored(const std::string& what)
{
    SystemLog::errorLine("defaults", "ignored in the settings: " + what);
}

} // namespace

void Library::restoreLightroom()
{
    const std::optional<Defaults::Value> stored = m_choices->value(ChoiceKey::lightroomBookmark);
    if (!stored) {
        return;
    }
    const auto* data = std::get_if<Defaults::Data>(&*stored);
    if (data == nullptr) {
        logIgnored(std::string(ChoiceKey::lightroomBookmark) + " holds no bookmark");
        return;
    }
    // An unresolved bookmark leaves the source without a path, and a scan then opens the chooser.
    m_lightroom.url = Bookmark::resolve(*data);
}

std::vector<Defaults::Data> Library::folderBookmarks() const
{
    const std::optional<Defaults::Value> stored = m_choices->value(ChoiceKey::folderBookmarks);
    if (!stored) {
        return {};
    }
    const auto* list = std::get_if<std::vector<Defaults::Data>>(&*stored);
    if (list == nullptr) {
        logIgnored(std::string(ChoiceKey::folderBookmarks) + " holds no list of bookmarks");
        return {};
    }
    return *list;
}

void Library::restoreFolders()
{
    for (const Defaults::Data& bookmark : folderBookmarks()) {
        std::optional<std::filesystem::path> folder = Bookmark::resolve(bookmark);
        // A folder that cannot be resolved now is still listed under the path kept in its
        // bookmark. Only a bookmark that yields neither is dropped.
        if (!folder) {
            folder = Bookmark::storedPath(bookmark);
        }
        if (!folder) {
            logIgnored("a folder bookmark that names no folder");
            continue;
        }
        SourceState state = SourceState::folder(*folder);
        // Folders added earlier in this loop are found too, so two bookmarks that lead to one path
        // give one source and one log line.
        if (find(state.id) != nullptr) {
            logIgnored("a second bookmark of the folder " + state.id);
            continue;
        }
        m_folders.push_back(std::move(state));
    }
}

void Library::checkInterruptedScans()
{
    for (const SourceState& state : allSources()) {
        const std::string key = ChoiceKey::scanRunning(state.id);
        if (m_choices->boolean(key).value_or(false)) {
            NoticeList::post(m_notices, Notice::interrupted(state.displayName(), state.id));
            mark(LibraryChange::notices);
            // Cleared at once, so that one interruption is reported at one start only.
            m_choices->set(key, false);
        }
    }
}

void Library::applySnapshot(const StoreSnapshot& snapshot)
{
    // Pruning needs the full list of rows. Without this check a snapshot that has none would look
    // like an empty store, and everything remembered per source would be dropped.
    if (snapshot.rows) {
        std::set<std::int64_t> all;
        std::set<std::int64_t> withTiles;
        for (const SourceRecord& row : *snapshot.rows) {
            all.insert(row.id);
            // The sample has no tile photos to keep. With rows 1 (sample) and 2 (folder), date
            // ranges are kept for 1 and 2, tile photos for 2 only.
            if (row.kind != kindText(SourceKind::sample)) {
                withTiles.insert(row.id);
            }
        }
        DateRangeMemory(*m_choices).prune(all);
        m_tilePhotos->prune(withTiles);
        if (snapshot.applePhotosCoverage && m_applePhotosCoordinator) {
            m_applePhotosCoordinator->applyCoverage(*snapshot.applePhotosCoverage);
        }
    }
    // The row stored for the chosen library wins. If there is none, or no library is chosen, the
    // first Lightroom row is used, so earlier numbers stay visible.
    std::optional<SourceRecord> lightroomRow;
    if (m_lightroom.url) {
        lightroomRow = snapshot.find(SourceKind::lightroom, LightroomSource(*m_lightroom.url, {}).location());
    }
    applyRecord(m_lightroom, lightroomRow ? lightroomRow : snapshot.firstOfKind(SourceKind::lightroom), snapshot);
    applyRecord(m_applePhotos, snapshot.firstOfKind(SourceKind::applePhotos), snapshot);
    applyRecord(m_sample, snapshot.firstOfKind(SourceKind::sample), snapshot);
    for (SourceState& folder : m_folders) {
        // Folders are matched by their own id, with no fallback: a folder that has no row loses
        // its record and shows zero counts.
        applyRecord(folder, snapshot.find(SourceKind::folder, folder.id), snapshot);
    }
}

void Library::noteSourcesRead()
{
    // The exchange sets the flag and returns its old value, so the coordinator is told on the
    // first call only. The flag is set even when there is no coordinator.
    if (std::exchange(m_sourcesRead, true) || !m_applePhotosCoordinator) {
        return;
    }
    m_applePhotosCoordinator->sourcesRead();
}

// The phase is carried over in the copy; only the record and the counts change. Without a record
// both counts become zero.
void Library::applyRecord(SourceState& state, const std::optional<SourceRecord>& record, const StoreSnapshot& snapshot)
{
    SourceState changed = state;
    changed.record = record;
    const StoreSnapshot::Counts counts = record ? snapshot.countsOf(record->id) : StoreSnapshot::Counts{};
    changed.photoCount = counts.photos;
    changed.videoCount = counts.videos;
    replaceState(state, std::move(changed));
}

} // namespace corvel
