#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/DatabaseMigrator.h"
#include "platform/DatabaseWriter.h"
#include "store/CaptureMonth.h"

namespace corvel {

class DatabaseConnection;

/// The one local store: every source and a copy of the camera details of its items, in one SQLite
/// file. The statistics engine and the readers run their own SQL through `writer()`.
class MediaStore {
public:
    /// Opens or creates the store file as a connection pool, migrates it and back-fills months.
    /// Throws `StoreError`; a file that fails is left exactly as it was.
    static std::unique_ptr<MediaStore> open(const std::string& path);

    /// The same schema on a private in-memory database with one serialised connection.
    static std::unique_ptr<MediaStore> openInMemory();

    /// One serialised read-only connection on the file; no migration and no back-fill.
    static std::unique_ptr<MediaStore> openReadOnly(const std::string& path);

    /// Keeps the writer, migrates and back-fills the capture month. Throws the database error.
    explicit MediaStore(std::unique_ptr<DatabaseWriter> writer);

    MediaStore(const MediaStore&) = delete;
    MediaStore& operator=(const MediaStore&) = delete;
    ~MediaStore();

    DatabaseWriter& writer() const noexcept { return *m_writer; }

    /// The hook run on every new connection: registers the custom SQL functions.
    static void prepareConnection(DatabaseConnection& db);

    /// The number of migrations recorded as applied.
    int appliedMigrationCount() const;

    /// The migrator holding "v1" then "v2".
    static const DatabaseMigrator& migrator();

    /// The SQL month expression over `column` (text such as 2024-05, or NULL).
    static std::string captureMonthExpression(std::string_view column);

    /// Fills `capture_month` where it is missing and derivable; runs inside the caller's write.
    static void backfillCaptureMonth(DatabaseConnection& db);

private:
    struct ReadOnlyTag {};
    MediaStore(std::unique_ptr<DatabaseWriter> writer, ReadOnlyTag);

    std::unique_ptr<DatabaseWriter> m_writer;
};

} // namespace corvel
