#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "readers/FolderFile.h"
#include "readers/FolderFileReaders.h"
#include "readers/FolderScanSummary.h"
#include "readers/FolderWalker.h"
#include "store/LibrarySource.h"
#include "store/MediaItem.h"

namespace corvel {

class MediaStore;

/// Reads a folder of photo and video files, read-only, into items. A RAW file and the JPEG of the
/// same name form one item; a file whose relative path, size and modification time are unchanged
/// since the last scan (its "folder.stamp") is not opened again, its stored item being handed on as
/// it was. Made for one scan.
class FolderSource {
public:
    using ScanSummary = FolderScanSummary;
    using File = FolderFile;
    using Group = FolderGroup;
    /// The previous scan's items by source item id in canonical form.
    using Previous = std::unordered_map<std::string, MediaItem>;

    static constexpr const char* kind = "folder";
    static constexpr const char* stampKey = "folder.stamp";
    static constexpr const char* twinKey = "folder.twin";

    /// `previous` holds the items the last scan stored (see `previousItems`); when two share an id,
    /// the first one counts.
    FolderSource(std::filesystem::path folder, std::vector<MediaItem> previous,
        FolderFileReaders readers = FolderFileReaders::standard());

    /// The folder's last path component, as given.
    std::string name() const;
    /// The folder's identity among folder sources: see `locationOf`.
    std::string location() const { return locationOf(m_folder); }

    /// The items the last scan of this folder stored, in the store's order; none when the folder
    /// has no source row. Throws the store's read errors.
    static std::vector<MediaItem> previousItems(const MediaStore& store, const std::filesystem::path& folder);

    /// The absolute, lexically standardized path without a trailing "/" (the root stays "/").
    static std::string locationOf(const std::filesystem::path& folder);

    /// Announces the number of groups, then emits one item per group in order. Throws
    /// `FolderSourceError` before announcing anything when the folder itself cannot be listed, and
    /// whatever the callbacks throw, at once.
    ScanSummary scanReportingTotal(const TotalCallback& total, const ItemSink& sink);
    /// The same without announcing a total.
    ScanSummary scan(const ItemSink& sink);

    /// The group's directory facts as text: "path:size:time" for the file and then its twin,
    /// joined by "|". No file content is read.
    static std::string stamp(const Group& group);

private:
    ScanSummary run(const TotalCallback* total, const ItemSink& sink);
    FolderWalker::Classifier classifier() const;
    std::optional<MediaItem> takeReusable(const Group& group, const std::string& groupStamp);
    std::optional<FileHeaderReader::FileHeader> readGroup(const Group& group) const;

    std::filesystem::path m_folder;
    Previous m_previous;
    FolderFileReaders m_readers;
};

static_assert(LibrarySource<FolderSource>);

} // namespace corvel
