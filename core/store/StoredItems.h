#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/ItemDigest.h"

namespace corvel {

class DatabaseConnection;

/// The items a source holds when an import begins, by source item id: the row of each, its
/// fingerprint, and whether the import has had it again. What the import has not had by its end is
/// gone from the source.
class StoredItems {
public:
    struct Entry {
        std::int64_t rowId = 0;
        /// Absent for an item stored before fingerprints were kept: it is always written anew.
        std::optional<ItemDigest> digest;
        bool had = false;
    };

    /// The source's items, read inside the caller's access. Throws the database error.
    static StoredItems load(DatabaseConnection& db, std::int64_t sourceId);

    /// The entry of the stored item with exactly this id, or null.
    Entry* find(std::string_view sourceItemId);

    /// The rows of the items the import has not had again.
    std::vector<std::int64_t> rowsNotHad() const;

private:
    // Entries in the byte order of their ids, which all sit in one text: readers emit items mostly in
    // that order, so a lookup first tries the entry after the last one found.
    struct Slot {
        std::size_t idStart = 0;
        std::size_t idLength = 0;
        Entry entry;
    };

    std::string_view idOf(const Slot& slot) const
    {
        return std::string_view(m_ids).substr(slot.idStart, slot.idLength);
    }

    std::string m_ids;
    std::vector<Slot> m_slots;
    std::size_t m_next = 0;
};

} // namespace corvel
