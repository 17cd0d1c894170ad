#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "stats/Dimension.h"
#include "stats/GroupCount.h"
#include "stats/WhereClause.h"

namespace corvel {

class DatabaseConnection;

/// Counts a built-in dimension the fast way: one pass over the matching rows tallies every distinct
/// combination of the raw columns that the dimension reads, then the dimension's SQL names each
/// distinct combination once, and the counts are summed and ordered per key as the group-count
/// query orders them. SQLite's GROUP BY sorts every row; a tally in memory does not.
class RawValueCounter {
public:
    /// `columns` are the select expressions of the raw columns, each ending " AS <column name>".
    RawValueCounter(const Dimension& dimension, std::vector<std::string> columns);

    /// The rows of the group-count query, before any `fixed` reordering; absent when a key is not a
    /// text, whose order only SQLite knows.
    std::optional<std::vector<GroupCount>> count(DatabaseConnection& db, const WhereClause& where) const;

    /// The items of one key, and the key read as a number for a numeric ordering.
    struct KeyTotal {
        std::int64_t count = 0;
        double numeric = 0;
    };

    /// The totals per key in the order of the group-count query: by the dimension's ordering, ties
    /// by the key's bytes, the unknown key last (before any `fixed` reordering).
    static std::vector<GroupCount> ordered(
        const Dimension& dimension, std::unordered_map<std::string, KeyTotal> totals);

private:
    const Dimension& m_dimension;
    std::vector<std::string> m_columns;
};

} // namespace corvel
