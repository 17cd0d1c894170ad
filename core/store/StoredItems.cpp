#include "store/StoredItems.h"

#include "platform/DatabaseConnection.h"

#include <SQLiteCpp/Statement.h>

#include <cstring>

namespace corvel {

namespace {

std::string text(const SQLite::Column& column)
{
    const auto* bytes = static_cast<const char*>(column.getBlob());
    return bytes == nullptr ? std::string() : std::string(bytes, static_cast<std::size_t>(column.getBytes()));
}

std::optional<ItemDigest> digestOf(const SQLite::Column& column)
{
    ItemDigest digest{};
    if (!column.isBlob() || column.getBytes() != static_cast<int>(digest.size())) {
        return std::nullopt;
    }
    std::memcpy(digest.data(), column.getBlob(), digest.size());
    return digest;
}

} // namespace

StoredItems StoredItems::load(DatabaseConnection& db, std::int64_t sourceId)
{
    StoredItems stored;
    SQLite::Statement& rows
        = db.statement("SELECT id, source_item_id, content_digest FROM media_item WHERE source_id = ?", sourceId);
    while (rows.executeStep()) {
        stored.m_entries.try_emplace(
            text(rows.getColumn(1)), Entry{rows.getColumn(0).getInt64(), digestOf(rows.getColumn(2)), false});
    }
    rows.tryReset();
    return stored;
}

StoredItems::Entry* StoredItems::find(const std::string& sourceItemId)
{
    const auto found = m_entries.find(sourceItemId);
    return found == m_entries.end() ? nullptr : &found->second;
}

std::vector<std::int64_t> StoredItems::rowsNotHad() const
{
    std::vector<std::int64_t> rows;
    for (const auto& [id, entry] : m_entries) {
        if (!entry.had) {
            rows.push_back(entry.rowId);
        }
    }
    return rows;
}

} // namespace corvel
