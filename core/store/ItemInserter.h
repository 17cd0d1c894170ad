#pragma once

#include <cstdint>
#include <vector>

#include "store/ItemDigest.h"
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

    /// Stores `items` in list order: each item row with its capture month and fingerprint, its
    /// albums (made or found by name), keywords, people and attributes. The first failing statement
    /// throws.
    void insert(const std::vector<MediaItem>& items);

    /// Stores one item whose fingerprint the caller has already taken.
    void insert(const MediaItem& item, const ItemDigest& digest);

    /// Overwrites the stored item in row `rowId` with `item`: its columns in place, and of its
    /// albums, keywords, people and attributes those that differ. Albums left without items stay
    /// for the caller.
    void rewrite(std::int64_t rowId, const MediaItem& item, const ItemDigest& digest);

    /// The `media_item` insert: the source id, the 29 item columns, `capture_month`, then
    /// `content_digest`.
    static const std::string& insertItemSql();

    /// Binds the 29 item column values of `item` to `stmt`, starting at parameter `first`.
    static void bindItemArguments(SQLite::Statement& stmt, int first, const MediaItem& item);

private:
    // Reading, adding and removing the entries of one list of texts.
    struct ListStatements {
        SQLite::Statement* select;
        SQLite::Statement* insert;
        SQLite::Statement* remove;
    };

    void insertLists(std::int64_t rowId, const MediaItem& item);
    void insertAttribute(std::int64_t rowId, const std::string& key, const AttributeValue& value);
    void rewriteTexts(std::int64_t rowId, const std::vector<std::string>& wanted, ListStatements& list);
    void rewriteAlbums(std::int64_t rowId, const MediaItem& item);
    void rewriteAttributes(std::int64_t rowId, const MediaItem& item);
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
    SQLite::Statement* m_updateItem;
    ListStatements m_keywords;
    ListStatements m_people;
    SQLite::Statement* m_selectItemAlbums;
    SQLite::Statement* m_deleteItemAlbum;
    SQLite::Statement* m_selectAttributes;
    SQLite::Statement* m_deleteAttribute;
};

} // namespace corvel
