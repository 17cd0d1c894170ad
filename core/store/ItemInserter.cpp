#include "store/ItemInserter.h"

#include "platform/DatabaseConnection.h"
#include "store/CaptureMonth.h"
#include "store/ItemColumns.h"

#include <SQLiteCpp/Statement.h>

namespace corvel {

namespace {

// The position of the month and the fingerprint after the 29 item columns.
constexpr int itemColumnCount = static_cast<int>(ItemColumns::names.size());

std::string makeInsertItemSql()
{
    std::string placeholders = "?";
    for (int i = 0; i < itemColumnCount + 2; ++i) {
        placeholders += ", ?";
    }
    return "INSERT INTO media_item (source_id, " + ItemColumns::joined() + ", capture_month, content_digest) VALUES ("
           + placeholders + ")";
}

std::string makeUpdateItemSql()
{
    std::string assignments;
    for (std::string_view name : ItemColumns::names) {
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
    stmt.clearBindings();
}

template <typename... Args> void runWith(SQLite::Statement& stmt, const Args&... args)
{
    prepare(stmt);
    bindArguments(stmt, args...);
    stmt.exec();
}

void bindAttribute(SQLite::Statement& stmt, int index, const AttributeValue& value)
{
    std::visit([&](const auto& payload) { bindValue(stmt, index, payload); }, value.value);
}

// The month and the fingerprint that follow the item columns bound from `first`.
void bindDerived(SQLite::Statement& stmt, int first, const MediaItem& item, const ItemDigest& digest)
{
    bindValue(stmt, first + itemColumnCount, captureMonth(item.captureDate));
    stmt.bind(first + itemColumnCount + 1, digest.data(), static_cast<int>(digest.size()));
}

} // namespace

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
    , m_deleteLists{&db.cachedStatement("DELETE FROM item_album WHERE item_id = ?"),
          &db.cachedStatement("DELETE FROM item_keyword WHERE item_id = ?"),
          &db.cachedStatement("DELETE FROM item_person WHERE item_id = ?"),
          &db.cachedStatement("DELETE FROM item_attribute WHERE item_id = ?")}
{ }

const std::string& ItemInserter::insertItemSql()
{
    static const std::string sql = makeInsertItemSql();
    return sql;
}

void ItemInserter::bindItemArguments(SQLite::Statement& stmt, int first, const MediaItem& item)
{
    int index = first;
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
    insertLists(m_db.lastInsertRowId(), item);
}

void ItemInserter::rewrite(std::int64_t rowId, const MediaItem& item, const ItemDigest& digest)
{
    SQLite::Statement& update = *m_updateItem;
    prepare(update);
    bindItemArguments(update, 1, item);
    bindDerived(update, 1, item, digest);
    bindValue(update, itemColumnCount + 3, rowId);
    update.exec();
    for (SQLite::Statement* deleteList : m_deleteLists) {
        runWith(*deleteList, rowId);
    }
    insertLists(rowId, item);
}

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
        SQLite::Statement& stmt = *m_insertAttribute;
        prepare(stmt);
        bindValue(stmt, 1, rowId);
        bindValue(stmt, 2, key);
        bindAttribute(stmt, 3, value);
        stmt.exec();
    }
}

std::int64_t ItemInserter::albumId(const std::string& name)
{
    runWith(*m_insertAlbum, m_sourceId, name);
    SQLite::Statement& select = *m_selectAlbum;
    prepare(select);
    bindArguments(select, m_sourceId, name);
    select.executeStep();
    const std::int64_t id = select.getColumn(0).getInt64();
    select.tryReset();
    return id;
}

} // namespace corvel
