#pragma once

#include <cstdint>
#include <vector>

#include "store/MediaItem.h"

namespace SQLite {
class Statement;
}

namespace corvel {

class DatabaseConnection;

/// The prepared statements that store items of one source on one connection, inside a write the
/// caller already holds. The statements are the connection's cached ones, so every import and
/// write-back on the writer reuses them.
class ItemInserter {
public:
    /// Prepares (or takes from the connection's cache) the statements. Throws the database error.
    ItemInserter(DatabaseConnection& db, std::int64_t sourceId);

    /// Stores `items` in list order: each item row with its capture month, its albums (made or
    /// found by name), keywords, people and attributes. The first failing statement throws.
    void insert(const std::vector<MediaItem>& items);

    /// The `media_item` insert: the source id, the 29 item columns, then `capture_month`.
    static const std::string& insertItemSql();

    /// Binds the 29 item column values of `item` to `stmt`, starting at parameter `first`.
    static void bindItemArguments(SQLite::Statement& stmt, int first, const MediaItem& item);

private:
    void insertOne(const MediaItem& item);
    std::int64_t albumId(const std::string& name);

    DatabaseConnection& m_db;
    std::int64_t m_sourceId;
    SQLite::Statement* m_insertItem;
    SQLite::Statement* m_insertAlbum;
    SQLite::Statement* m_selectAlbum;
    SQLite::Statement* m_insertItemAlbum;
    SQLite::Statement* m_insertKeyword;
    SQLite::Statement* m_insertPerson;
    SQLite::Statement* m_insertAttribute;
};

} // namespace corvel
