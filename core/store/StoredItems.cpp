/*
 * Loads a source's stored items once, then answers lookups from memory. The ids are packed into
 * one string with a sorted list of slots over it, and a cursor makes lookups in stored order
 * cheap. A caller sets had on the entries it finds, and rowsNotHad afterwards collects the row ids
 * still unset.
 */
#include "store/StoredItems.h"

#include "platform/DatabaseConnection.h"

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <cstring>

namespace corvel {

namespace {

std::string_view text(const SQLite::Column& column)
{
    // The view points into memory that SQLite owns and that the next step may overwrite, so load
    // copies the bytes before stepping on.
    const auto* bytes = static_cast<const char*>(column.getBlob());
    return bytes == nullptr ? std::string_view() : std::string_view(bytes, static_cast<std::size_t>(column.getBytes()));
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

// The ids and fingerprints come from the index that holds both, in its order, which is SQLite's
// byte order of the ids.
StoredItems StoredItems::load(DatabaseConnection& db, std::int64_t sourceId)
{
    StoredItems stored;
    SQLite::Statement& rows = db.statement(
        "SELECT id, source_item_id, content_digest FROM media_item WHERE source_id = ? ORDER BY source_item_id",
        sourceId);
    while (rows.executeStep()) {
        const std::string_view id = text(rows.getColumn(1));
        // The id starts where the text ends so far, so the slot must be added before the id is
        // appended. The ids "a1" and "b22" give the start and length pairs (0, 2) and (2, 3).
        // Offsets stay right when the string reallocates, where views would not.
        stored.m_slots.push_back(
            {stored.m_ids.size(), id.size(), Entry{rows.getColumn(0).getInt64(), digestOf(rows.getColumn(2)), false}});
        stored.m_ids.append(id);
    }
    rows.tryReset();
    return stored;
}

StoredItems::Entry* StoredItems::find(std::string_view sourceItemId)
{
    if (m_next < m_slots.size() && idOf(m_slots[m_next]) == sourceItemId) {
        return &m_slots[m_next++].entry;
    }
    // The binary search relies on string_view comparing bytes as unsigned values, the same order
    // in which the query sorted the ids.
    const auto found = std::lower_bound(m_slots.begin(), m_slots.end(), sourceItemId,
        [&](const Slot& slot, std::string_view id) { return idOf(slot) < id; });
    if (found == m_slots.end() || idOf(*found) != sourceItemId) {
        return nullptr;
    }
    // The cursor moves on a hit alone, so an id that is not stored does not interrupt a run of
    // ordered lookups.
    m_next = static_cast<std::size_t>(found - m_slots.begin()) + 1;
    return &found->entry;
}

std::vector<std::int64_t> StoredItems::rowsNotHad() const
{
    std::vector<std::int64_t> rows;
    for (const Slot& slot : m_slots) {
        if (!slot.entry.had) {
            rows.push_back(slot.entry.rowId);
        }
    }
    return rows;
}

} // namespace corvel
