/*
 * Writes items into the `media_item` table and its album, keyword, person and attribute tables,
 * through statements cached on one connection. A new item gets its row first, and the id of that
 * row then ties its list entries to it. A stored item keeps its row: the columns are overwritten,
 * and each list is read back and compared with the wanted one. Both paths share the column
 * binding, so the two SQL texts must list the columns in the order the values are bound.
 * Statements are reused between items, so each use resets and rebinds them first.
 */
#include "store/ItemInserter.h"

#include "platform/DatabaseConnection.h"
#include "platform/StatementCursor.h"
#include "store/CaptureMonth.h"
#include "store/ItemColumns.h"

#include <SQLiteCpp/Statement.h>

#include <map>
#include <optional>
#include <set>
#include <string_view>

namespace corvel {

namespace {

// The position of the month and the fingerprint after the 29 item columns.
constexpr int itemColumnCount = static_cast<int>(ItemColumns::names.size());

// Builds 32 placeholders: parameter 1 is the source id, 2 to 30 the item columns, 31 the month and
// 32 the fingerprint.
std::string makeInsertItemSql()
{
    std::string placeholders = "?";
    // The string already holds the source id's mark, so the loop adds the 29 columns and the two
    // derived values, 31 in all.
    for (int i = 0; i < itemColumnCount + 2; ++i) {
        placeholders += ", ?";
    }
    return "INSERT INTO media_item (source_id, " + ItemColumns::joined() + ", capture_month, content_digest) VALUES ("
           + placeholders + ")";
}

// Numbers its parameters one lower than the insert, as the source id is not rewritten: 1 to 29 are
// the item columns, 30 the month, 31 the fingerprint and 32 the row id.
std::string makeUpdateItemSql()
{
    std::string assignments;
    for (std::string_view name : ItemColumns::names) {
        // Each assignment ends in a comma because `capture_month` always follows the last one.
        assignments += std::string(name) + " = ?, ";
    }
    return "UPDATE media_item SET " + assignments + "capture_month = ?, content_digest = ? WHERE id = ?";
}

const std::string& updateItemSql()
{
    static const std::string sql = makeUpdateItemSql();
    return sql;
}

// Readies a statement for new bindings. A statement whose last step failed is reset without
// rethrowing that old error.
void prepare(SQLite::Statement& stmt)
{
    stmt.tryReset();
    // SQLite keeps bound values across a reset, so without this a parameter left unbound would
    // carry the previous item's value.
    stmt.clearBindings();
}

// Takes the arguments in the order of the question marks in the SQL. For statements that yield no
// rows, since `exec()` throws when it gets one.
template <typename... Args> void runWith(SQLite::Statement& stmt, const Args&... args)
{
    prepare(stmt);
    bindArguments(stmt, args...);
    stmt.exec();
}

// The type held by the variant picks the binding, so numbers and texts are not flattened into one
// form; `attributeOf` relies on this when it reads them back.
void bindAttribute(SQLite::Statement& stmt, int index, const AttributeValue& value)
{
    std::visit([&](const auto& payload) { bindValue(stmt, index, payload); }, value.value);
}

// A stored attribute value by its own storage class; absent for one no item can hold.
std::optional<AttributeValue> attributeOf(const SQLite::Column& value)
{
    if (value.isInteger()) {
        return AttributeValue::integer(value.getInt64());
    }
    if (value.isFloat()) {
        return AttributeValue::real(value.getDouble());
    }
    if (value.isText()) {
        return AttributeValue::text(columnText(value));
    }
    // NULL and blob values end here; `rewriteAttributes` deletes their rows.
    return std::nullopt;
}

// The month and the fingerprint that follow the item columns bound from `first`.
void bindDerived(SQLite::Statement& stmt, int first, const MediaItem& item, const ItemDigest& digest)
{
    // An insert starts its columns at 2, which puts the month at 31 and the fingerprint at 32; an
    // update starts at 1, which gives 30 and 31.
    bindValue(stmt, first + itemColumnCount, captureMonth(item.captureDate));
    stmt.bind(first + itemColumnCount + 1, digest.data(), static_cast<int>(digest.size()));
}

} // namespace

// Members are initialised in the order of their declaration, so `m_insertKeyword` and
// `m_insertPerson` must stay declared before `m_keywords` and `m_people`, which copy those
// pointers. The statements belong to the connection, which must outlive this object.
ItemInserter::ItemInserter(DatabaseConnection& db, std::int64_t sourceId)
    : m_db(db)
    , m_sourceId(sourceId)
    , m_insertItem(&db.cachedStatement(insertItemSql()))
    , m_insertAlbum(&db.cachedStatement("INSERT OR IGNORE INTO album (source_id, name) VALUES (?, ?)"))
    , m_selectAlbum(&db.cachedStatement("SELECT id FROM album WHERE source_id = ? AND name = ?"))
    , m_insertItemAlbum(&db.cachedStatement("INSERT OR IGNORE INTO item_album (item_id, album_id) VALUES (?, ?)"))
    , m_insertKeyword(&db.cachedStatement("INSERT OR IGNORE INTO item_keyword (item_id, keyword) VALUES (?, ?)"))
    , m_insertPerson(&db.cachedStatement("INSERT OR IGNORE INTO item_person (item_id, person) VALUES (?, ?)"))
    , m_insertAttribute(
          &db.cachedStatement("INSERT OR REPLACE INTO item_attribute (item_id, key, value) VALUES (?, ?, ?)"))
    , m_updateItem(&db.cachedStatement(updateItemSql()))
    , m_keywords{&db.cachedStatement("SELECT keyword FROM item_keyword WHERE item_id = ?"), m_insertKeyword,
          &db.cachedStatement("DELETE FROM item_keyword WHERE item_id = ? AND keyword = ?")}
    , m_people{&db.cachedStatement("SELECT person FROM item_person WHERE item_id = ?"), m_insertPerson,
          &db.cachedStatement("DELETE FROM item_person WHERE item_id = ? AND person = ?")}
    , m_selectItemAlbums(&db.cachedStatement("SELECT album_id FROM item_album WHERE item_id = ?"))
    , m_deleteItemAlbum(&db.cachedStatement("DELETE FROM item_album WHERE item_id = ? AND album_id = ?"))
    , m_selectAttributes(&db.cachedStatement("SELECT key, value FROM item_attribute WHERE item_id = ?"))
    , m_deleteAttribute(&db.cachedStatement("DELETE FROM item_attribute WHERE item_id = ? AND key = ?"))
{ }

const std::string& ItemInserter::insertItemSql()
{
    static const std::string sql = makeInsertItemSql();
    return sql;
}

// Values are matched to columns by position alone, so this order must be that of
// `ItemColumns::names`. A new column needs its line at the same place here.
void ItemInserter::bindItemArguments(SQLite::Statement& stmt, int first, const MediaItem& item)
{
    int index = first;
    // Moves on by one parameter per call: with `first` 2, `sourceItemId` goes to 2 and `isEdited`
    // to 30.
    const auto bind = [&](const auto& value) { bindValue(stmt, index++, value); };
    bind(item.sourceItemId);
    bind(rawValue(item.kind));
    bind(item.captureDate);
    bind(item.makeRaw);
    bind(item.modelRaw);
    bind(item.lens);
    bind(item.focalLength);
    bind(item.focalLength35);
    bind(item.aperture);
    bind(item.exposureTime);
    bind(item.iso);
    bind(item.flashFired);
    bind(item.latitude);
    bind(item.longitude);
    bind(item.countryCode);
    bind(item.countryName);
    bind(item.state);
    bind(item.city);
    bind(item.width);
    bind(item.height);
    bind(item.orientation);
    bind(item.fileName);
    bind(item.fileFormat);
    bind(item.fileSize);
    bind(item.duration);
    bind(item.frameRate);
    bind(item.rating);
    bind(item.pickFlag);
    bind(item.isEdited);
}

void ItemInserter::insert(const std::vector<MediaItem>& items)
{
    for (const MediaItem& item : items) {
        insert(item, itemDigest(item));
    }
}

void ItemInserter::insert(const MediaItem& item, const ItemDigest& digest)
{
    SQLite::Statement& insertItem = *m_insertItem;
    prepare(insertItem);
    bindValue(insertItem, 1, m_sourceId);
    bindItemArguments(insertItem, 2, item);
    bindDerived(insertItem, 2, item, digest);
    insertItem.exec();
    // The row id is taken before the lists are written, because adding an album or list entry can
    // change the connection's last inserted id.
    insertLists(m_db.lastInsertRowId(), item);
}

// Updating in place keeps the row id, so list entries that did not change stay attached without
// being written again.
void ItemInserter::rewrite(std::int64_t rowId, const MediaItem& item, const ItemDigest& digest)
{
    SQLite::Statement& update = *m_updateItem;
    prepare(update);
    bindItemArguments(update, 1, item);
    bindDerived(update, 1, item, digest);
    // Parameter 32, after the 29 columns, the month and the fingerprint.
    bindValue(update, itemColumnCount + 3, rowId);
    update.exec();
    rewriteTexts(rowId, item.keywords, m_keywords);
    rewriteTexts(rowId, item.people, m_people);
    rewriteAlbums(rowId, item);
    rewriteAttributes(rowId, item);
}

// A changed item's lists mostly stay as they were: only the entries that differ are written, so
// that a rescan leaves the pages of the unchanged ones as they are.
void ItemInserter::rewriteTexts(std::int64_t rowId, const std::vector<std::string>& wanted, ListStatements& list)
{
    // The transparent comparison lets `contains` look up a `string_view` without building a
    // string.
    std::set<std::string, std::less<>> stored;
    prepare(*list.select);
    bindValue(*list.select, 1, rowId);
    for (StatementCursor rows(*list.select); rows.next();) {
        stored.insert(columnText(rows.column(0)));
    }
    // Views into `wanted`, with repeats dropped. With a and b stored and b, c, b wanted, this
    // holds b and c: a is removed, c is inserted and b is not touched.
    const std::set<std::string_view> kept(wanted.begin(), wanted.end());
    for (const std::string& text : stored) {
        if (!kept.contains(text)) {
            runWith(*list.remove, rowId, text);
        }
    }
    for (const std::string_view text : kept) {
        if (!stored.contains(text)) {
            runWith(*list.insert, rowId, text);
        }
    }
}

// Compares album ids instead of names, so the names are resolved first.
void ItemInserter::rewriteAlbums(std::int64_t rowId, const MediaItem& item)
{
    std::set<std::int64_t> stored;
    prepare(*m_selectItemAlbums);
    bindValue(*m_selectItemAlbums, 1, rowId);
    for (StatementCursor rows(*m_selectItemAlbums); rows.next();) {
        stored.insert(rows.column(0).getInt64());
    }
    std::set<std::int64_t> wanted;
    for (const std::string& album : item.albums) {
        // Creates the album if the source has none of that name, so the id exists before any link
        // to it is inserted.
        wanted.insert(albumId(album));
    }
    for (const std::int64_t album : stored) {
        if (!wanted.contains(album)) {
            runWith(*m_deleteItemAlbum, rowId, album);
        }
    }
    for (const std::int64_t album : wanted) {
        if (!stored.contains(album)) {
            runWith(*m_insertItemAlbum, rowId, album);
        }
    }
}

void ItemInserter::rewriteAttributes(std::int64_t rowId, const MediaItem& item)
{
    std::map<std::string, AttributeValue, std::less<>> stored;
    prepare(*m_selectAttributes);
    bindValue(*m_selectAttributes, 1, rowId);
    for (StatementCursor rows(*m_selectAttributes); rows.next();) {
        if (std::optional<AttributeValue> value = attributeOf(rows.column(1))) {
            stored.emplace(columnText(rows.column(0)), std::move(*value));
        } else {
            // Such a value never enters `stored`, so if the item has this key, the last loop
            // inserts it afresh.
            runWith(*m_deleteAttribute, rowId, columnText(rows.column(0)));
        }
    }
    for (const auto& [key, value] : stored) {
        if (!item.attributes.contains(key)) {
            runWith(*m_deleteAttribute, rowId, key);
        }
    }
    for (const auto& [key, value] : item.attributes) {
        const auto found = stored.find(key);
        // New keys and changed values take the same path, since the insert replaces an existing
        // entry. With a=1 and b=2 stored and b=3 and c=4 wanted, a is deleted, b replaced and c
        // added.
        if (found == stored.end() || !(found->second == value)) {
            insertAttribute(rowId, key, value);
        }
    }
}

// For a row just inserted, which has no entries to compare with.
void ItemInserter::insertLists(std::int64_t rowId, const MediaItem& item)
{
    for (const std::string& album : item.albums) {
        runWith(*m_insertItemAlbum, rowId, albumId(album));
    }
    for (const std::string& keyword : item.keywords) {
        runWith(*m_insertKeyword, rowId, keyword);
    }
    for (const std::string& person : item.people) {
        runWith(*m_insertPerson, rowId, person);
    }
    for (const auto& [key, value] : item.attributes) {
        insertAttribute(rowId, key, value);
    }
}

// Binds by hand instead of through `runWith`, because the value must first be unpacked from its
// variant.
void ItemInserter::insertAttribute(std::int64_t rowId, const std::string& key, const AttributeValue& value)
{
    SQLite::Statement& stmt = *m_insertAttribute;
    prepare(stmt);
    bindValue(stmt, 1, rowId);
    bindValue(stmt, 2, key);
    bindAttribute(stmt, 3, value);
    stmt.exec();
}

// Inserting first and selecting afterwards gives the id whether the album is new or old. The last
// inserted id would not do, as an ignored insert leaves it unchanged.
std::int64_t ItemInserter::albumId(const std::string& name)
{
    runWith(*m_insertAlbum, m_sourceId, name);
    SQLite::Statement& select = *m_selectAlbum;
    prepare(select);
    bindArguments(select, m_sourceId, name);
    StatementCursor cursor(select);
    cursor.next();
    return cursor.column(0).getInt64();
}

} // namespace corvel
