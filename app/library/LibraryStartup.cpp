#include "library/Library.h"

#include "library/Bookmark.h"
#include "library/SystemLog.h"
#include "platform/DefaultsError.h"
#include "readers/LightroomSource.h"
#include "stats/DateRangeMemory.h"

namespace corvel {

namespace {

constexpr const char* lightroomBookmarkKey = "lightroom.bookmark";
constexpr const char* folderBookmarksKey = "folder.bookmarks";

void logIgnored(const std::string& what)
{
    SystemLog::errorLine("Corvel: ignored in the settings: " + what);
}

} // namespace

void Library::restoreLightroom()
{
    const std::optional<Defaults::Value> stored = m_defaults->value(lightroomBookmarkKey);
    if (!stored) {
        return;
    }
    const auto* data = std::get_if<Defaults::Data>(&*stored);
    if (data == nullptr) {
        logIgnored(std::string(lightroomBookmarkKey) + " holds no bookmark");
        return;
    }
    m_lightroom.url = Bookmark::resolve(*data);
}

std::vector<Defaults::Data> Library::folderBookmarks() const
{
    const std::optional<Defaults::Value> stored = m_defaults->value(folderBookmarksKey);
    if (!stored) {
        return {};
    }
    const auto* list = std::get_if<std::vector<Defaults::Data>>(&*stored);
    if (list == nullptr) {
        logIgnored(std::string(folderBookmarksKey) + " holds no list of bookmarks");
        return {};
    }
    return *list;
}

void Library::restoreFolders()
{
    for (const Defaults::Data& bookmark : folderBookmarks()) {
        std::optional<std::filesystem::path> folder = Bookmark::resolve(bookmark);
        if (!folder) {
            folder = Bookmark::storedPath(bookmark);
        }
        if (!folder) {
            logIgnored("a folder bookmark that names no folder");
            continue;
        }
        SourceState state = SourceState::folder(*folder);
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
        const std::string key = runningMarkKey(state.id);
        if (m_defaults->boolean(key).value_or(false)) {
            NoticeList::post(m_notices, Notice::interrupted(state.displayName(), state.id));
            mark(noticesChange);
            setFlag(key, false);
        }
    }
}

void Library::applySnapshot(const StoreSnapshot& snapshot)
{
    if (snapshot.rows) {
        std::set<std::int64_t> all;
        std::set<std::int64_t> withTiles;
        for (const SourceRecord& row : *snapshot.rows) {
            all.insert(row.id);
            if (row.kind != kindText(SourceKind::sample)) {
                withTiles.insert(row.id);
            }
        }
        try {
            DateRangeMemory(*m_defaults).prune(all);
        } catch (const DefaultsError& error) {
            SystemLog::errorLine(std::string("Corvel: ") + error.what());
        }
        m_tilePhotos->prune(withTiles);
        if (snapshot.applePhotosCoverage && m_headerPass.coverage != *snapshot.applePhotosCoverage) {
            m_headerPass.coverage = *snapshot.applePhotosCoverage;
            mark(headerPassChange);
        }
    }
    std::optional<SourceRecord> lightroomRow;
    if (m_lightroom.url) {
        lightroomRow = snapshot.find(LightroomSource::kind, LightroomSource(*m_lightroom.url, {}).location());
    }
    applyRecord(m_lightroom, lightroomRow ? lightroomRow : snapshot.firstOfKind(LightroomSource::kind), snapshot);
    applyRecord(m_applePhotos, snapshot.firstOfKind(kindText(SourceKind::applePhotos)), snapshot);
    applyRecord(m_sample, snapshot.firstOfKind(kindText(SourceKind::sample)), snapshot);
    for (SourceState& folder : m_folders) {
        applyRecord(folder, snapshot.find(kindText(SourceKind::folder), folder.id), snapshot);
    }
}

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
