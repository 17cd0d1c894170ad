#include "store/MediaStore.h"

#include "platform/DatabaseConnection.h"
#include "store/ItemColumns.h"
#include "store/ItemInserter.h"

#include <SQLiteCpp/Statement.h>

#include <deque>
#include <iterator>
#include <unordered_map>

namespace corvel {

namespace {

const std::string itemsOfSource = "SELECT id FROM media_item WHERE source_id = ?";

// Texts by their byte length, so that a NUL inside stays.
std::string text(const SQLite::Column& column)
{
    const auto* bytes = static_cast<const char*>(column.getBlob());
    return bytes == nullptr ? std::string() : std::string(bytes, static_cast<std::size_t>(column.getBytes()));
}

std::optional<std::string> optionalText(const SQLite::Column& column)
{
    if (column.isNull()) {
        return std::nullopt;
    }
    return text(column);
}

std::optional<double> optionalReal(const SQLite::Column& column)
{
    return column.isNull() ? std::nullopt : std::optional<double>(column.getDouble());
}

std::optional<std::int64_t> optionalInteger(const SQLite::Column& column)
{
    return column.isNull() ? std::nullopt : std::optional<std::int64_t>(column.getInt64());
}

std::optional<bool> optionalFlag(const SQLite::Column& column)
{
    return column.isNull() ? std::nullopt : std::optional<bool>(column.getInt64() != 0);
}

// The items of one read-back, reachable by their row id for the list queries.
class ItemTable {
public:
    void add(std::int64_t rowId, MediaItem item)
    {
        m_index.emplace(rowId, m_items.size());
        m_items.push_back(std::move(item));
    }

    MediaItem* find(std::int64_t rowId)
    {
        const auto found = m_index.find(rowId);
        return found == m_index.end() ? nullptr : &m_items[found->second];
    }

    std::vector<MediaItem> take()
    {
        std::vector<MediaItem> items;
        items.reserve(m_items.size());
        std::move(m_items.begin(), m_items.end(), std::back_inserter(items));
        return items;
    }

private:
    // A deque never moves what it holds while it grows; items are large.
    std::deque<MediaItem> m_items;
    std::unordered_map<std::int64_t, std::size_t> m_index;
};

// Runs a query of (item id, text) rows and appends each text to the list `member` of its item.
void attachList(DatabaseConnection& db, ItemTable& table, const std::string& sql, std::int64_t sourceId,
    std::vector<std::string> MediaItem::*member)
{
    SQLite::Statement& stmt = db.statement(sql, sourceId);
    while (stmt.executeStep()) {
        if (MediaItem* item = table.find(stmt.getColumn(0).getInt64())) {
            (item->*member).push_back(text(stmt.getColumn(1)));
        }
    }
    stmt.tryReset();
}

void attachAttributes(DatabaseConnection& db, ItemTable& table, std::int64_t sourceId)
{
    SQLite::Statement& stmt = db.statement(
        "SELECT item_id, key, value FROM item_attribute WHERE item_id IN (" + itemsOfSource + ")", sourceId);
    while (stmt.executeStep()) {
        MediaItem* item = table.find(stmt.getColumn(0).getInt64());
        const SQLite::Column value = stmt.getColumn(2);
        std::optional<AttributeValue> attribute;
        if (value.isInteger()) {
            attribute = AttributeValue::integer(value.getInt64());
        } else if (value.isFloat()) {
            attribute = AttributeValue::real(value.getDouble());
        } else if (value.isText()) {
            attribute = AttributeValue::text(text(value));
        }
        if (item != nullptr && attribute) {
            item->attributes.insert_or_assign(text(stmt.getColumn(1)), std::move(*attribute));
        }
    }
    stmt.tryReset();
}

} // namespace

std::vector<SourceRecord> MediaStore::sources() const
{
    return m_writer->read([](DatabaseConnection& db) { return fetchSources(db); });
}

std::vector<SourceRecord> MediaStore::fetchSources(DatabaseConnection& db)
{
    SQLite::Statement& stmt = db.statement("SELECT id, kind, name, location, imported_at FROM source ORDER BY id");
    std::vector<SourceRecord> records;
    while (stmt.executeStep()) {
        records.push_back({stmt.getColumn(0).getInt64(), text(stmt.getColumn(1)), text(stmt.getColumn(2)),
            text(stmt.getColumn(3)), optionalText(stmt.getColumn(4))});
    }
    stmt.tryReset();
    return records;
}

std::int64_t MediaStore::itemCount(std::int64_t sourceId, MediaKind kind) const
{
    return m_writer->read([&](DatabaseConnection& db) {
        return db
            .fetchInt(
                "SELECT COUNT(*) FROM media_item WHERE source_id = ? AND media_kind = ?", sourceId, rawValue(kind))
            .value_or(0);
    });
}

std::int64_t MediaStore::totalItemCount() const
{
    return m_writer->read(
        [](DatabaseConnection& db) { return db.fetchInt("SELECT COUNT(*) FROM media_item").value_or(0); });
}

std::vector<MediaItem> MediaStore::items(std::int64_t sourceId) const
{
    return m_writer->read([&](DatabaseConnection& db) { return readItems(db, sourceId); });
}

std::vector<MediaItem> MediaStore::readItems(DatabaseConnection& db, std::int64_t sourceId)
{
    ItemTable table;
    SQLite::Statement& rows = db.statement(
        "SELECT id, " + ItemColumns::joined() + " FROM media_item WHERE source_id = ? ORDER BY source_item_id",
        sourceId);
    while (rows.executeStep()) {
        table.add(rows.getColumn(0).getInt64(), decodeItem(rows, 1));
    }
    rows.tryReset();

    attachList(db, table,
        "SELECT ia.item_id, a.name FROM item_album ia JOIN album a ON a.id = ia.album_id\n"
        "WHERE ia.item_id IN ("
            + itemsOfSource + ") ORDER BY a.name",
        sourceId, &MediaItem::albums);
    attachList(db, table,
        "SELECT item_id, keyword FROM item_keyword WHERE item_id IN (" + itemsOfSource + ") ORDER BY keyword", sourceId,
        &MediaItem::keywords);
    attachList(db, table,
        "SELECT item_id, person FROM item_person WHERE item_id IN (" + itemsOfSource + ") ORDER BY person", sourceId,
        &MediaItem::people);
    attachAttributes(db, table, sourceId);
    return table.take();
}

MediaItem MediaStore::decodeItem(SQLite::Statement& row, int first)
{
    int index = first;
    const auto next = [&] { return row.getColumn(index++); };
    std::string sourceItemId = text(next());
    const MediaKind kind = mediaKindFromRawValue(text(next())).value_or(MediaKind::photo);
    MediaItem item(std::move(sourceItemId), kind);
    item.captureDate = optionalText(next());
    item.makeRaw = optionalText(next());
    item.modelRaw = optionalText(next());
    item.lens = optionalText(next());
    item.focalLength = optionalReal(next());
    item.focalLength35 = optionalReal(next());
    item.aperture = optionalReal(next());
    item.exposureTime = optionalReal(next());
    item.iso = optionalInteger(next());
    item.flashFired = optionalFlag(next());
    item.latitude = optionalReal(next());
    item.longitude = optionalReal(next());
    item.countryCode = optionalText(next());
    item.countryName = optionalText(next());
    item.state = optionalText(next());
    item.city = optionalText(next());
    item.width = optionalInteger(next());
    item.height = optionalInteger(next());
    item.orientation = optionalText(next());
    item.fileName = optionalText(next());
    item.fileFormat = optionalText(next());
    item.fileSize = optionalInteger(next());
    item.duration = optionalReal(next());
    item.frameRate = optionalReal(next());
    item.rating = optionalInteger(next());
    item.pickFlag = optionalText(next());
    item.isEdited = optionalFlag(next());
    return item;
}

void MediaStore::replaceItems(const std::vector<MediaItem>& items, std::int64_t sourceId)
{
    if (items.empty()) {
        return;
    }
    m_writer->write([&](DatabaseConnection& db) { writeItems(db, items, sourceId); });
}

void MediaStore::writeItems(DatabaseConnection& db, const std::vector<MediaItem>& items, std::int64_t sourceId)
{
    for (const MediaItem& item : items) {
        db.run("DELETE FROM media_item WHERE source_id = ? AND source_item_id = ?", sourceId, item.sourceItemId);
    }
    ItemInserter(db, sourceId).insert(items);
}

void MediaStore::deleteSource(std::int64_t sourceId)
{
    m_writer->write([&](DatabaseConnection& db) { db.run("DELETE FROM source WHERE id = ?", sourceId); });
}

std::int64_t MediaStore::removeUnfinishedSources()
{
    return m_writer->write(
        [](DatabaseConnection& db) { return std::int64_t{db.run("DELETE FROM source WHERE imported_at IS NULL")}; });
}

} // namespace corvel
