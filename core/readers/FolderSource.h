#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "readers/FolderFile.h"
#include "readers/FolderFileReaders.h"
#include "readers/FolderPrevious.h"
#include "readers/FolderScanSummary.h"
#include "readers/FolderWalker.h"
#include "store/LibrarySource.h"
#include "store/MediaItem.h"

namespace corvel {

class MediaStore;

/// Reads a folder of photo and video files, read-only, into items. A RAW file and the JPEG of the
/// same name form one item; a file whose relative path, size and modification time are unchanged
/// since the last scan (its "folder.stamp") is not opened again, its stored item being handed on as
/// it was. A video whose details were not read for a passing reason (`VideoDetailsReader::isPassing`)
/// is stored without a stamp, so that the next scan reads it again. Made for one scan.
class FolderSource {
public:
    using ScanSummary = FolderScanSummary;
    using File = FolderFile;
    using Group = FolderGroup;
    /// What the store holds of one item of the last scan, enough to tell whether it is unchanged.
    struct StoredStamp {
        std::string sourceItemId;
        /// The item's "folder.stamp" when it is a text.
        std::optional<std::string> stamp;

        friend bool operator==(const StoredStamp&, const StoredStamp&) = default;
    };

    static constexpr const char* kind = "folder";
    static constexpr const char* stampKey = "folder.stamp";
    static constexpr const char* twinKey = "folder.twin";

    /// `previous` holds the items the last scan stored (see `previousItems`); when two share an id,
    /// the first one counts.
    FolderSource(std::filesystem::path folder, std::vector<MediaItem> previous,
        FolderFileReaders readers = FolderFileReaders::standard());

    /// A source that knows the last scan's items by their stamps only (see `previousStamps`). Its
    /// unchanged items can only be handed on through an import that keeps them by id; a scan
    /// without one reads them again.
    static FolderSource withStamps(std::filesystem::path folder, std::vector<StoredStamp> previous,
        FolderFileReaders readers = FolderFileReaders::standard());

    /// The folder's last path component, as given.
    std::string name() const;
    /// The folder's identity among folder sources: see `locationOf`.
    std::string location() const { return locationOf(m_folder); }

    /// The items the last scan of this folder stored, in the store's order; none when the folder
    /// has no source row or its items were written under older reader rules (see ReaderRules), so
    /// that every file is read again. Throws the store's read errors.
    static std::vector<MediaItem> previousItems(const MediaStore& store, const std::filesystem::path& folder);

    /// The stamps of the items the last scan of this folder stored, ordered by source item id; none
    /// as for `previousItems`. Reads no item whole. Throws the store's read errors.
    static std::vector<StoredStamp> previousStamps(const MediaStore& store, const std::filesystem::path& folder);

    /// The absolute, lexically standardized path without a trailing "/" (the root stays "/").
    static std::string locationOf(const std::filesystem::path& folder);

    /// Announces the number of groups, then emits one item per group in order. Throws
    /// `FolderSourceError` before announcing anything when the folder itself cannot be listed, and
    /// whatever the callbacks throw, at once.
    ScanSummary scanReportingTotal(const TotalCallback& total, const ItemSink& sink);
    /// The same, handing each unchanged stored item on through `keep` by its id; one that `keep`
    /// refuses is handed on whole when this source holds it, else read again.
    ScanSummary scanReportingTotal(const TotalCallback& total, const ItemSink& sink, const KeepCallback& keep);
    /// The same without announcing a total.
    ScanSummary scan(const ItemSink& sink);

    /// The group's directory facts as text: "path:size:time" for the file and then its twin,
    /// joined by "|". No file content is read.
    static std::string stamp(const Group& group);

private:
    using Stored = FolderPrevious::Stored;

    struct KeyedTag { };
    FolderSource(KeyedTag, std::filesystem::path folder, FolderPrevious previous, FolderFileReaders readers);

    ScanSummary run(const TotalCallback* total, const ItemSink& sink, const KeepCallback* keep);
    FolderWalker::FileKind kindOf(const std::filesystem::path& path) const;
    FolderWalker::Classifier classifier() const;
    Stored* reusable(const Group& group, const std::string& groupStamp);
    static bool handOn(Stored& stored, const ItemSink& sink, const KeepCallback* keep);
    // What reading one group gave: its item, absent when neither file of an image group gave a
    // header. Safe on several threads at once: it reads only below `folder` and changes nothing here.
    std::optional<FileHeaderReader::FileHeader> readGroup(
        int folder, const Group& group, const std::string& groupStamp) const;

    std::filesystem::path m_folder;
    FolderPrevious m_previous;
    FolderFileReaders m_readers;
};

static_assert(LibrarySource<FolderSource>);

} // namespace corvel
