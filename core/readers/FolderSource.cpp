#include "readers/FolderSource.h"

#include <array>
#include <charconv>

#include "platform/DatabaseConnection.h"
#include "platform/StatementCursor.h"
#include "readers/FolderGrouping.h"
#include "readers/FolderPathText.h"
#include "readers/ImageTypes.h"
#include "readers/OrderedReads.h"
#include "store/MediaStore.h"
#include "store/ReaderRules.h"
#include "store/SourceRecord.h"

#include <SQLiteCpp/Statement.h>

namespace corvel {

namespace {

// Extensions of the container formats that the desktop's type registry files under "movie".
constexpr std::string_view movieExtensions[] = {
    "3g2",
    "3gp",
    "avi",
    "dv",
    "flv",
    "m2t",
    "m2ts",
    "m2v",
    "m4v",
    "mkv",
    "mov",
    "mp4",
    "mpe",
    "mpeg",
    "mpg",
    "mts",
    "qt",
    "vob",
    "webm",
    "wmv",
};

bool isMovie(const std::filesystem::path& path)
{
    const std::string extension = ImageTypes::extensionOf(path);
    if (extension.empty() || !FolderPathText::isValidUtf8(extension)) {
        return false;
    }
    const std::string lower = FolderPathText::lowercased(extension);
    for (std::string_view movie : movieExtensions) {
        if (lower == movie) {
            return true;
        }
    }
    return false;
}

// The shortest decimal that reads back to the same double, in fixed notation, with at least one
// digit after the point.
void appendSeconds(std::string& text, double seconds)
{
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), seconds, std::chars_format::fixed);
    const std::string_view written(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    text += written;
    if (written.find('.') == std::string_view::npos) {
        text += ".0";
    }
}

void appendFileStamp(std::string& text, const FolderFile& file)
{
    text += file.relativePath;
    text += ':';
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), file.size);
    text.append(buffer.data(), result.ptr);
    text += ':';
    appendSeconds(text, file.modified);
}

// Looks texts up by any view of them, without making a string first.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

std::optional<std::string> textStamp(const MediaItem& item)
{
    const auto found = item.attributes.find(FolderSource::stampKey);
    if (found == item.attributes.end() || found->second.asText() == nullptr) {
        return std::nullopt;
    }
    return *found->second.asText();
}

// The folder's source row, when its items were written under the readers' current rules: items
// of older rules are not handed on, so that every file is read again.
std::optional<std::int64_t> currentFolderSourceId(DatabaseConnection& db, const std::string& location)
{
    for (const SourceRecord& source : MediaStore::fetchSources(db)) {
        if (source.kind == FolderSource::kind && source.location == location) {
            return ReaderRules::isCurrent(db, source.id) ? std::optional(source.id) : std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace

FolderSource::FolderSource(KeyedTag, std::filesystem::path folder, FolderPrevious previous, FolderFileReaders readers)
    : m_folder(std::move(folder))
    , m_previous(std::move(previous))
    , m_readers(std::move(readers))
{
    m_previous.seal();
}

FolderSource::FolderSource(std::filesystem::path folder, std::vector<MediaItem> previous, FolderFileReaders readers)
    : m_folder(std::move(folder))
    , m_readers(std::move(readers))
{
    m_previous.reserve(previous.size());
    for (MediaItem& item : previous) {
        std::string id = item.sourceItemId;
        std::optional<std::string> stamp = textStamp(item);
        m_previous.add({std::move(id), std::move(stamp), std::make_unique<MediaItem>(std::move(item))});
    }
    m_previous.seal();
}

FolderSource FolderSource::withStamps(
    std::filesystem::path folder, std::vector<StoredStamp> previous, FolderFileReaders readers)
{
    FolderPrevious stored;
    stored.reserve(previous.size());
    for (StoredStamp& stamp : previous) {
        stored.add({std::move(stamp.sourceItemId), std::move(stamp.stamp), nullptr});
    }
    return FolderSource(KeyedTag{}, std::move(folder), std::move(stored), std::move(readers));
}

std::string FolderSource::name() const
{
    std::string path = m_folder.string();
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    if (path == "/") {
        return path;
    }
    return std::filesystem::path(path).filename().string();
}

std::vector<MediaItem> FolderSource::previousItems(const MediaStore& store, const std::filesystem::path& folder)
{
    const std::string location = locationOf(folder);
    const std::optional<std::int64_t> sourceId
        = store.writer().read([&](DatabaseConnection& db) { return currentFolderSourceId(db, location); });
    if (!sourceId) {
        return {};
    }
    return store.writer().read([&](DatabaseConnection& db) { return MediaStore::readItems(db, *sourceId); });
}

std::vector<FolderSource::StoredStamp> FolderSource::previousStamps(
    const MediaStore& store, const std::filesystem::path& folder)
{
    const std::string location = locationOf(folder);
    return store.writer().read([&](DatabaseConnection& db) {
        std::vector<StoredStamp> stamps;
        const std::optional<std::int64_t> sourceId = currentFolderSourceId(db, location);
        if (!sourceId) {
            return stamps;
        }
        SQLite::Statement& rows = db.statement("SELECT m.source_item_id, a.value FROM media_item m\n"
                                               "LEFT JOIN item_attribute a ON a.item_id = m.id AND a.key = ?\n"
                                               "WHERE m.source_id = ? ORDER BY m.source_item_id",
            std::string(stampKey), *sourceId);
        StatementCursor cursor(rows);
        while (cursor.next()) {
            const SQLite::Column stamp = rows.getColumn(1);
            stamps.push_back({columnText(rows.getColumn(0)),
                stamp.isText() ? std::optional<std::string>(columnText(stamp)) : std::nullopt});
        }
        return stamps;
    });
}

std::string FolderSource::locationOf(const std::filesystem::path& folder)
{
    std::string path = std::filesystem::absolute(folder).lexically_normal().string();
    if (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

std::string FolderSource::stamp(const Group& group)
{
    std::string text;
    appendFileStamp(text, group.primary);
    if (group.twin) {
        text += '|';
        appendFileStamp(text, *group.twin);
    }
    return text;
}

FolderSource::ScanSummary FolderSource::scanReportingTotal(const TotalCallback& total, const ItemSink& sink)
{
    return run(&total, sink, nullptr);
}

FolderSource::ScanSummary FolderSource::scanReportingTotal(
    const TotalCallback& total, const ItemSink& sink, const KeepCallback& keep)
{
    return run(&total, sink, &keep);
}

FolderSource::ScanSummary FolderSource::scan(const ItemSink& sink)
{
    return run(nullptr, sink, nullptr);
}

// Which groups are read is settled from the stamps before any item goes out, so that the reads
// can run ahead on worker threads while the items still go to the sink one by one, in group order.
FolderSource::ScanSummary FolderSource::run(const TotalCallback* total, const ItemSink& sink, const KeepCallback* keep)
{
    FolderWalker::Result walked = FolderWalker::walk(m_folder, classifier(), m_readers.afterListing);
    const int folder = walked.folder.get();
    const std::vector<Group> groups = FolderGrouping::groups(std::move(walked.entries));
    ScanSummary summary;
    summary.unreadable = walked.passedOver;
    std::vector<std::string> stamps;
    std::vector<Stored*> reuse;
    std::vector<std::size_t> toRead;
    stamps.reserve(groups.size());
    reuse.reserve(groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i) {
        summary.mediaFiles += groups[i].fileCount();
        stamps.push_back(stamp(groups[i]));
        reuse.push_back(reusable(groups[i], stamps.back()));
        if (reuse.back() == nullptr) {
            toRead.push_back(i);
        }
    }
    if (total != nullptr) {
        (*total)(static_cast<std::int64_t>(groups.size()));
    }
    OrderedReads<std::optional<FileHeaderReader::FileHeader>> reads(toRead.size(), m_readers.readThreads,
        [&](std::size_t n) { return readGroup(folder, groups[toRead[n]], stamps[toRead[n]]); });
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const Group& group = groups[i];
        if (reuse[i] != nullptr && handOn(*reuse[i], sink, keep)) {
            summary.filesReused += group.fileCount();
            summary.videos += group.isVideo ? 1 : 0;
            summary.rawJPEGPairs += group.twin ? 1 : 0;
            continue;
        }
        summary.filesRead += group.fileCount();
        std::optional<FileHeaderReader::FileHeader> read
            = reuse[i] != nullptr ? readGroup(folder, group, stamps[i]) : reads.next();
        // Only an image group can give no item: a video always gives one, with whatever of its
        // details could be read.
        if (!read) {
            ++summary.unreadable;
            continue;
        }
        summary.droppedTexts += read->droppedTexts;
        MediaItem& item = read->item;
        summary.videos += group.isVideo ? 1 : 0;
        summary.rawJPEGPairs += group.twin ? 1 : 0;
        sink(std::move(item));
    }
    return summary;
}

FolderWalker::FileKind FolderSource::kindOf(const std::filesystem::path& path) const
{
    if (isMovie(path)) {
        return FolderWalker::FileKind::video;
    }
    if (!m_readers.isSupportedImage(path)) {
        return FolderWalker::FileKind::other;
    }
    return m_readers.isRaw(path) ? FolderWalker::FileKind::rawPhoto : FolderWalker::FileKind::photo;
}

// What a file is depends on its name's extension alone, and a folder holds few different ones: each
// is classified once per scan.
FolderWalker::Classifier FolderSource::classifier() const
{
    auto known = std::make_shared<std::unordered_map<std::string, FolderWalker::FileKind, TextHash, std::equal_to<>>>();
    return [this, known](const std::filesystem::path& name) {
        const std::string_view text = name.native();
        const auto dot = text.rfind('.');
        const std::string_view extension
            = dot == std::string_view::npos || dot == 0 ? std::string_view() : text.substr(dot);
        const auto found = known->find(extension);
        if (found != known->end()) {
            return found->second;
        }
        const FolderWalker::FileKind kind = kindOf(name);
        known->emplace(extension, kind);
        return kind;
    };
}

// The stored item whose stamp equals the group's, if it has not been handed on yet.
FolderSource::Stored* FolderSource::reusable(const Group& group, const std::string& groupStamp)
{
    Stored* stored = m_previous.find(group.primary.relativePath);
    return stored != nullptr && stored->stamp == groupStamp ? stored : nullptr;
}

// A stored item is handed on at most once: through the import, which keeps it where it is, or
// moved out whole. A later scan of the same value reads that file again.
bool FolderSource::handOn(Stored& stored, const ItemSink& sink, const KeepCallback* keep)
{
    if (stored.handedOn) {
        return false;
    }
    if (keep != nullptr && (*keep)(stored.sourceItemId)) {
        stored.handedOn = true;
        return true;
    }
    if (!stored.item) {
        return false;
    }
    stored.handedOn = true;
    sink(std::move(*stored.item));
    return true;
}

// Reads a group's file, or its twin's when the file gives nothing, below the listed folder's
// descriptor, and finishes the item with the group's attributes and its country. Runs on the read
// threads.
std::optional<FileHeaderReader::FileHeader> FolderSource::readGroup(
    int folder, const Group& group, const std::string& groupStamp) const
{
    const std::string& id = group.primary.relativePath;
    std::optional<FileHeaderReader::FileHeader> read;
    bool stamped = true;
    if (group.isVideo) {
        VideoRead video = m_readers.readVideo(folder, id, id);
        read = FileHeaderReader::FileHeader{std::move(video.item)};
        stamped = !video.readAgain;
    } else {
        read = m_readers.readImage(folder, id, id);
        if (!read && group.twin) {
            read = m_readers.readImage(folder, group.twin->relativePath, id);
        }
    }
    if (!read) {
        return read;
    }
    MediaItem& item = read->item;
    if (group.twin) {
        item.attributes.insert_or_assign(twinKey, AttributeValue::text(group.twin->relativePath));
    }
    // Without a stamp the item is kept, and its file read again at the next scan, as an unreadable
    // photo's is.
    if (stamped) {
        item.attributes.insert_or_assign(stampKey, AttributeValue::text(groupStamp));
    }
    m_readers.fillCountry(item);
    return read;
}

} // namespace corvel
