#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DatabaseMigrator.h"
#include "platform/DatabaseWriter.h"
#include "store/CaptureMonth.h"
#include "store/ImportProgress.h"
#include "store/LibrarySource.h"
#include "store/MediaItem.h"
#include "store/SourceRecord.h"

namespace SQLite {
class Statement;
}

namespace corvel {

class DatabaseConnection;

/// The one local store: every source and a copy of the camera details of its items, in one SQLite
/// file. The statistics engine and the readers run their own SQL through `writer()`.
class MediaStore {
public:
    /// Opens or creates the store file as a connection pool and migrates it.
    /// Throws `StoreError`; a file that fails is left exactly as it was.
    static std::unique_ptr<MediaStore> open(const std::string& path);

    /// The same schema on a private in-memory database with one serialised connection.
    static std::unique_ptr<MediaStore> openInMemory();

    /// One serialised read-only connection on the file; no migration and no back-fill.
    static std::unique_ptr<MediaStore> openReadOnly(const std::string& path);

    /// Keeps the writer, migrates, back-fills missing capture months and writes the log back into the
    /// file. Throws the database error; a log that cannot be written back is logged.
    explicit MediaStore(std::unique_ptr<DatabaseWriter> writer);

    MediaStore(const MediaStore&) = delete;
    MediaStore& operator=(const MediaStore&) = delete;
    ~MediaStore();

    DatabaseWriter& writer() const noexcept { return *m_writer; }

    /// The hook run on every new connection: registers the custom SQL functions.
    static void prepareConnection(DatabaseConnection& db);

    /// The number of migrations recorded as applied.
    int appliedMigrationCount() const;

    /// The migrator holding "v1" to "v6".
    static const DatabaseMigrator& migrator();

    /// The SQL month expression over `column` (text such as 2024-05, or NULL).
    static std::string captureMonthExpression(std::string_view column);

    /// Fills `capture_month` where it is missing and derivable; runs inside the caller's write. The
    /// store runs it at every open, so a row another writer left without its month gets it then;
    /// rows the import writes carry their month already.
    static void backfillCaptureMonth(DatabaseConnection& db);

    // Import ------------------------------------------------------------------------------------

    /// Receives the progress of an import; a throw (on cancellation) ends the import.
    using ProgressCallback = std::function<void(const ImportProgress&)>;

    /// What an import stored, with what the reader's scan returned.
    template <typename Summary> struct ImportResult {
        std::int64_t sourceId = 0;
        std::int64_t itemCount = 0;
        Summary summary;
    };

    /// Replaces the source's stored items by everything `source` yields, in one transaction on the
    /// writer: a failed rescan leaves the previous items untouched. Stored items that come again
    /// unchanged stay in place; changed ones are rewritten, new ones added and the ones that did not
    /// come again deleted, which leaves the same store as deleting and inserting everything would.
    /// A reader that can say "unchanged" by id alone (`KeepingSource`) is given the means to. With a flush interval, a
    /// first import (a source with no stored items) also commits whenever that interval has passed since its last
    /// commit, so that items appear while it runs, and removes what it committed if it fails. Throws the reader's, the
    /// progress callback's or the database's error unchanged. A completed import records the
    /// readers' current rules version with the source (see ReaderRules).
    template <LibrarySource Source>
    ImportResult<typename Source::ScanSummary> importSource(Source& source,
        std::optional<std::chrono::nanoseconds> flushInterval = std::nullopt, const ProgressCallback& progress = {});

    /// A source as the import stores it, and how to run its scan.
    struct ImportRequest {
        std::string kind;
        std::string name;
        std::string location;
        std::optional<std::chrono::nanoseconds> flushInterval;
        ProgressCallback progress;
        std::function<void(const TotalCallback&, const ItemSink&, const KeepCallback&)> scan;
    };

    /// The row the import stored under and the number of items it stored.
    struct ImportCount {
        std::int64_t sourceId = 0;
        std::int64_t itemCount = 0;
    };

    /// The import behind `importSource`, for any reader.
    ImportCount runImport(const ImportRequest& request);

    /// Deletes the source's items and albums (and through the cascades all that hangs from them).
    static void deletePreviousItems(DatabaseConnection& db, std::int64_t sourceId);

    // Reads, write-back and deletion ------------------------------------------------------------

    /// Every source row, ordered by id.
    std::vector<SourceRecord> sources() const;
    /// The same list, inside an access the caller holds.
    static std::vector<SourceRecord> fetchSources(DatabaseConnection& db);

    /// The number of the source's items of one kind.
    std::int64_t itemCount(std::int64_t sourceId, MediaKind kind) const;
    /// The number of items of every source.
    std::int64_t totalItemCount() const;

    /// The source's items with their albums, keywords, people (each sorted and distinct) and
    /// attributes, ordered by source item id (byte-wise).
    std::vector<MediaItem> items(std::int64_t sourceId) const;
    /// The same list, inside an access the caller holds.
    static std::vector<MediaItem> readItems(DatabaseConnection& db, std::int64_t sourceId);
    /// One item from a row holding the 29 item columns from index `first`; lists left empty.
    static MediaItem decodeItem(SQLite::Statement& row, int first);

    /// Replaces the listed items of the source (matched by source item id; new ones are added) in
    /// one write; the other items and the source row stay as they are. An empty list writes nothing.
    void replaceItems(const std::vector<MediaItem>& items, std::int64_t sourceId);
    /// The same, inside a write the caller holds.
    static void writeItems(DatabaseConnection& db, const std::vector<MediaItem>& items, std::int64_t sourceId);

    /// Deletes the source with everything it holds; a missing id is no error.
    void deleteSource(std::int64_t sourceId);

    /// Deletes the sources whose first import never completed, with their items; returns how many
    /// source rows went.
    std::int64_t removeUnfinishedSources();

private:
    struct ReadOnlyTag { };
    MediaStore(std::unique_ptr<DatabaseWriter> writer, ReadOnlyTag);
    void writeBackLog();

    std::unique_ptr<DatabaseWriter> m_writer;
};

template <LibrarySource Source>
MediaStore::ImportResult<typename Source::ScanSummary> MediaStore::importSource(
    Source& source, std::optional<std::chrono::nanoseconds> flushInterval, const ProgressCallback& progress)
{
    std::optional<typename Source::ScanSummary> summary;
    ImportRequest request{std::string(Source::kind), std::string(source.name()), std::string(source.location()),
        flushInterval, progress, [&](const TotalCallback& total, const ItemSink& sink, const KeepCallback& keep) {
            if constexpr (KeepingSource<Source>) {
                summary.emplace(source.scanReportingTotal(total, sink, keep));
            } else {
                summary.emplace(source.scanReportingTotal(total, sink));
            }
        }};
    const ImportCount count = runImport(request);
    return {count.sourceId, count.itemCount, std::move(*summary)};
}

} // namespace corvel
