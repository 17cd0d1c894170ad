/*
 * Reads sources and items back from the store and makes the smaller writes beside the import:
 * replacing listed items and deleting sources. `sources`, `items` and `replaceItems` only open an
 * access on the writer and hand its connection to a static method, which a caller already inside
 * an access can call directly. An item is put together from five queries: its own row comes first
 * and is filed under its row id, then album, keyword, person and attribute rows find their item
 * through that id.
 */
#include "store/MediaStore.h"

#include "platform/DatabaseConnection.h"
#include "platform/StatementCursor.h"
#include "store/ItemColumns.h"
#include "store/ItemInserter.h"

#include <SQLiteCpp/Statement.h>

#include <deque>
#include <iterator>
#include <unordered_map>

namespace corvel {

namespace {

const std::string itemsOfSource = "SELECT id FROM media_item WHERE source_id = ?";

// The items of one read-back, reachable by their row id for the list queries.
class ItemTable {
public:
    // The index entry is made before the push, while the size is still the position the item is
    // about to get: 0 for the first one.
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

    // Hands the items out in the order they were added, which carries the main query's ORDER BY
    // into the result. The table is spent afterwards: it still finds rows, but their items have
    // been moved from.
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
    // The queries sort by text alone, so rows of different items come interleaved; appending in
    // row order still leaves each list sorted. Rows (7, Alps), (3, Beach), (7, City) give item 7
    // the list Alps, City and item 3 the list Beach.
    StatementCursor rows(db.statement(sql, sourceId));
    while (rows.next()) {
        if (MediaItem* item = table.find(rows.column(0).getInt64())) {
            (item->*member).push_back(columnText(rows.column(1)));
        }
    }
}

// The type SQLite reports for the value picks the attribute's type: 5 becomes an integer, 5.5 a
// real and 'five' a text. A NULL or a blob leaves `attribute` empty, and the row is skipped.
void attachAttributes(DatabaseConnection& db, ItemTable& table, std::int64_t sourceId)
{
    StatementCursor rows(db.statement(
        "SELECT item_id, key, value FROM item_attribute WHERE item_id IN (" + itemsOfSource + ")", sourceId));
    while (rows.next()) {
        MediaItem* item = table.find(rows.column(0).getInt64());
        const SQLite::Column value = rows.column(2);
        std::optional<AttributeValue> attribute;
        if (value.isInteger()) {
            attribute = AttributeValue::integer(value.getInt64());
        } else if (value.isFloat()) {
            attribute = AttributeValue::real(value.getDouble());
        } else if (value.isText()) {
            attribute = AttributeValue::text(columnText(value));
        }
        if (item != nullptr && attribute) {
            item->attributes.insert_or_assign(columnText(rows.column(1)), std::move(*attribute));
        }
    }
}

} // namespace

std::vector<SourceRecord> MediaStore::sources() const
{
    return m_writer->read([](DatabaseConnection& db) { return fetchSources(db); });
}

std::vector<SourceRecord> MediaStore::fetchSources(DatabaseConnection& db)
{
    // The columns are selected in the order of the record's fields, which the braces below fill by
    // position. `imported_at` is absent as long as no import of the source has completed.
    StatementCursor rows(db.statement("SELECT id, kind, name, location, imported_at FROM source ORDER BY id"));
    std::vector<SourceRecord> records;
    while (rows.next()) {
        records.push_back({rows.column(0).getInt64(), columnText(rows.column(1)), columnText(rows.column(2)),
            columnText(rows.column(3)), optionalText(rows.column(4))});
    }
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
    {
        // The inner block ends this cursor before the list queries start. Column 0 is the row id,
        // needed only to attach the lists, so the item's own columns begin at index 1.
        StatementCursor rows(db.statement(
            "SELECT id, " + ItemColumns::joined() + " FROM media_item WHERE source_id = ? ORDER BY source_item_id",
            sourceId));
        while (rows.next()) {
            table.add(rows.column(0).getInt64(), decodeItem(rows.statement(), 1));
        }
    }

    // All item rows must be in the table by now, because a list row whose item is not found is
    // dropped.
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
    // Each call takes the next column, so the order of the statements below is the column order:
    // with `first` at 1 they read columns 1 to 29. A new column needs its line at the same place
    // here as in the column list, or the values after it land in the wrong fields.
    const auto next = [&] { return row.getColumn(index++); };
    // Read in a statement of its own, since C++ does not fix the order in which two `next()` calls
    // among the constructor's arguments would run.
    std::string sourceItemId = columnText(next());
    // A kind text that is not recognised is read as a photo instead of failing the whole read.
    const MediaKind kind = mediaKindFromRawValue(columnText(next())).value_or(MediaKind::photo);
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
    // Old rows go before the new ones are inserted; for a new item the deletion matches nothing.
    // An id listed twice is not replaced by its later copy: both copies reach the inserter.
    for (const MediaItem& item : items) {
        db.run("DELETE FROM media_item WHERE source_id = ? AND source_item_id = ?", sourceId, item.sourceItemId);
    }
    ItemInserter(db, sourceId).insert(items);
}

void MediaStore::deleteSource(std::int64_t sourceId)
{
    // Only the source row is named; its items and albums follow through the cascades.
    m_writer->write([&](DatabaseConnection& db) { db.run("DELETE FROM source WHERE id = ?", sourceId); });
}

std::int64_t MediaStore::removeUnfinishedSources()
{
    // The import sets `imported_at` just before its last commit, so NULL marks a source whose
    // flushed items were committed but whose import never got to the end. SQLite's change count
    // leaves out rows removed by cascades, so the result counts source rows alone.
    return m_writer->write(
        [](DatabaseConnection& db) { return std::int64_t{db.run("DELETE FROM source WHERE imported_at IS NULL")}; });
}

} // namespace corvel
