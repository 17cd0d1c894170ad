#include "readers/FolderSource.h"

#include <array>
#include <charconv>

#include "readers/FolderGrouping.h"
#include "readers/FolderPathText.h"
#include "readers/ImageTypes.h"
#include "store/MediaStore.h"
#include "store/SourceRecord.h"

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

FolderSource::Previous keyedById(std::vector<MediaItem> items)
{
    FolderSource::Previous keyed;
    keyed.reserve(items.size());
    for (MediaItem& item : items) {
        keyed.try_emplace(FolderPathText::canonical(item.sourceItemId), std::move(item));
    }
    return keyed;
}

} // namespace

FolderSource::FolderSource(std::filesystem::path folder, std::vector<MediaItem> previous, FolderFileReaders readers)
    : m_folder(std::move(folder))
    , m_previous(keyedById(std::move(previous)))
    , m_readers(std::move(readers))
{ }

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
    const std::optional<std::int64_t> sourceId = store.writer().read([&](DatabaseConnection& db) {
        for (const SourceRecord& source : MediaStore::fetchSources(db)) {
            if (source.kind == kind && source.location == location) {
                return std::optional<std::int64_t>(source.id);
            }
        }
        return std::optional<std::int64_t>();
    });
    if (!sourceId) {
        return {};
    }
    return store.writer().read([&](DatabaseConnection& db) { return MediaStore::readItems(db, *sourceId); });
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
    return run(&total, sink);
}

FolderSource::ScanSummary FolderSource::scan(const ItemSink& sink)
{
    return run(nullptr, sink);
}

FolderSource::ScanSummary FolderSource::run(const TotalCallback* total, const ItemSink& sink)
{
    FolderWalker::Result walked = FolderWalker::walk(m_folder, classifier());
    const std::vector<Group> groups = FolderGrouping::groups(std::move(walked.entries));
    ScanSummary summary;
    summary.unreadable = walked.passedOver;
    for (const Group& group : groups) {
        summary.mediaFiles += group.fileCount();
    }
    if (total != nullptr) {
        (*total)(static_cast<std::int64_t>(groups.size()));
    }
    for (const Group& group : groups) {
        const std::string groupStamp = stamp(group);
        if (std::optional<MediaItem> stored = takeReusable(group, groupStamp)) {
            summary.filesReused += group.fileCount();
            summary.videos += stored->kind == MediaKind::video ? 1 : 0;
            summary.rawJPEGPairs += group.twin ? 1 : 0;
            sink(std::move(*stored));
            continue;
        }
        summary.filesRead += group.fileCount();
        std::optional<FileHeaderReader::FileHeader> header = readGroup(group);
        if (!header) {
            ++summary.unreadable;
            continue;
        }
        summary.droppedTexts += header->droppedTexts;
        MediaItem& item = header->item;
        summary.videos += group.isVideo ? 1 : 0;
        if (group.twin) {
            ++summary.rawJPEGPairs;
            item.attributes.insert_or_assign(twinKey, AttributeValue::text(group.twin->relativePath));
        }
        item.attributes.insert_or_assign(stampKey, AttributeValue::text(groupStamp));
        m_readers.fillCountry(item);
        sink(std::move(item));
    }
    return summary;
}

FolderWalker::Classifier FolderSource::classifier() const
{
    return [this](const std::filesystem::path& path) {
        if (isMovie(path)) {
            return FolderWalker::FileKind::video;
        }
        if (!m_readers.isSupportedImage(path)) {
            return FolderWalker::FileKind::other;
        }
        return m_readers.isRaw(path) ? FolderWalker::FileKind::rawPhoto : FolderWalker::FileKind::photo;
    };
}

// A stored item is handed on at most once, so it is moved out rather than copied; a later scan of
// the same value reads that file again.
std::optional<MediaItem> FolderSource::takeReusable(const Group& group, const std::string& groupStamp)
{
    const auto found = m_previous.find(FolderPathText::canonical(group.primary.relativePath));
    if (found == m_previous.end()) {
        return std::nullopt;
    }
    const auto stored = found->second.attributes.find(stampKey);
    if (stored == found->second.attributes.end()) {
        return std::nullopt;
    }
    const std::string* text = stored->second.asText();
    if (text == nullptr || *text != groupStamp) {
        return std::nullopt;
    }
    return std::move(m_previous.extract(found).mapped());
}

std::optional<FileHeaderReader::FileHeader> FolderSource::readGroup(const Group& group) const
{
    const std::string& id = group.primary.relativePath;
    if (group.isVideo) {
        return FileHeaderReader::FileHeader{m_readers.readVideo(m_folder / id, id)};
    }
    std::optional<FileHeaderReader::FileHeader> header = m_readers.readImage(m_folder / id, id);
    if (!header && group.twin) {
        header = m_readers.readImage(m_folder / group.twin->relativePath, id);
    }
    return header;
}

} // namespace corvel
