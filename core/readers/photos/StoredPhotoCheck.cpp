/*
 * Compares a stored item with the copy a caller read earlier. One query fetches the kind and two
 * attributes of the row, found by source and source item id, and each must equal its counterpart
 * in `asRead`. The caller has to run it in the same write transaction as its own change, or the
 * answer may be outdated by then.
 */
#include "readers/photos/StoredPhotoCheck.h"

#include <optional>
#include <string>

#include <sqlite3.h>

#include "platform/DatabaseConnection.h"
#include "platform/StatementCursor.h"
#include "readers/photos/ApplePhotosHeader.h"

namespace corvel {

namespace {

constexpr const char* modifiedKey = "photos.modified";

// NULL, which the subquery yields when the attribute has no row, becomes absent, and so does a
// blob.
std::optional<AttributeValue> storedValue(const SQLite::Column& column)
{
    switch (column.getType()) {
    case SQLITE_INTEGER:
        return AttributeValue::integer(column.getInt64());
    case SQLITE_FLOAT:
        return AttributeValue::real(column.getDouble());
    case SQLITE_TEXT:
        return AttributeValue::text(column.getString());
    default:
        return std::nullopt;
    }
}

std::optional<AttributeValue> attribute(const MediaItem& item, const std::string& key)
{
    const auto found = item.attributes.find(key);
    return found == item.attributes.end() ? std::nullopt : std::optional<AttributeValue>(found->second);
}

} // namespace

bool StoredPhotoCheck::isUnchanged(DatabaseConnection& db, std::int64_t sourceId, const MediaItem& asRead)
{
    const std::string headerKey(ApplePhotosHeader::attributeKey);
    SQLite::Statement& query = db.statement("SELECT m.media_kind,"
                                            " (SELECT value FROM item_attribute WHERE item_id = m.id AND key = ?),"
                                            " (SELECT value FROM item_attribute WHERE item_id = m.id AND key = ?)"
                                            " FROM media_item m WHERE m.source_id = ? AND m.source_item_id = ?",
        headerKey, std::string(modifiedKey), sourceId, asRead.sourceItemId);
    StatementCursor cursor(query);
    // Stays false when the row is gone.
    bool unchanged = false;
    if (cursor.next()) {
        // An attribute absent on both sides counts as equal; one that was added or removed since
        // the read makes the item changed.
        unchanged = query.getColumn(0).getString() == rawValue(asRead.kind)
                    && storedValue(query.getColumn(1)) == attribute(asRead, headerKey)
                    && storedValue(query.getColumn(2)) == attribute(asRead, modifiedKey);
    }
    return unchanged;
}

} // namespace corvel
