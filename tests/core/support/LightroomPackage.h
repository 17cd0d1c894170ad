#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "support/TemporaryFolder.h"

namespace corvel::test {

/// A 32-digit account folder name made from a small number, so tests can order names at will.
inline std::string accountName(int number)
{
    std::string name(32, '0');
    const std::string digits = std::to_string(number);
    return name.replace(32 - digits.size(), digits.size(), digits);
}

/// One document row of a catalogue fixture; absent fields are stored as NULL.
struct CatalogDoc {
    std::string fullDocId;
    std::optional<std::string> type = "asset";
    std::optional<std::string> subtype = "image";
    std::optional<int> deleted = 0;
    std::optional<std::string> content; // MessagePack bytes; absent stores NULL
    bool withRevision = true;
};

/// A "Managed Catalog.mcat" made with SQLite, with the tables the reader uses. In WAL mode the
/// connection stays open and never checkpoints, so the write-ahead file holds the latest rows.
class CatalogFixture {
public:
    explicit CatalogFixture(const std::filesystem::path& file, bool wal = false, const char* version = "1.2")
        : m_db(std::make_unique<SQLite::Database>(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE))
    {
        m_db->exec("PRAGMA synchronous = OFF");
        if (wal) {
            m_db->exec("PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0");
        }
        m_db->exec("CREATE TABLE schemaVersion (currentVersion TEXT);"
                   "CREATE TABLE docs (localDocId INTEGER PRIMARY KEY, fullDocId TEXT, type TEXT, subtype TEXT,"
                   " deleted INTEGER, winningRevSequence INTEGER);"
                   "CREATE TABLE revs (sequence INTEGER PRIMARY KEY, content BLOB)");
        if (version) {
            SQLite::Statement insert(*m_db, "INSERT INTO schemaVersion VALUES (?)");
            insert.bind(1, version);
            insert.exec();
        }
    }

    void add(const CatalogDoc& doc)
    {
        const int sequence = ++m_sequence;
        if (doc.withRevision) {
            SQLite::Statement rev(*m_db, "INSERT INTO revs VALUES (?, ?)");
            rev.bind(1, sequence);
            if (doc.content) {
                rev.bind(2, doc.content->data(), static_cast<int>(doc.content->size()));
            }
            rev.exec();
        }
        SQLite::Statement insert(*m_db, "INSERT INTO docs VALUES (NULL, ?, ?, ?, ?, ?)");
        insert.bind(1, doc.fullDocId);
        if (doc.type) {
            insert.bind(2, *doc.type);
        }
        if (doc.subtype) {
            insert.bind(3, *doc.subtype);
        }
        if (doc.deleted) {
            insert.bind(4, *doc.deleted);
        }
        insert.bind(5, sequence);
        insert.exec();
    }

    SQLite::Database& database() { return *m_db; }
    void close() { m_db.reset(); }

private:
    std::unique_ptr<SQLite::Database> m_db;
    int m_sequence = 0;
};

/// Every file under `root` with its bytes, to show that a read left a package exactly as it was.
inline std::map<std::string, std::string> snapshot(const std::filesystem::path& root)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string relative = std::filesystem::relative(entry.path(), root).string();
        files[relative] = entry.is_regular_file() ? readFile(entry.path()) : std::string("<folder>");
    }
    return files;
}

} // namespace corvel::test
