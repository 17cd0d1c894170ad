#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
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
    Entry* find(const std::string& sourceItemId);

    /// The rows of the items the import has not had again.
    std::vector<std::int64_t> rowsNotHad() const;

private:
    std::unordered_map<std::string, Entry> m_entries;
};

} // namespace corvel
