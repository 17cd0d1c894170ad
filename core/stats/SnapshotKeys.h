#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "stats/Dimension.h"
#include "stats/SnapshotColumns.h"

struct sqlite3_stmt;

namespace corvel {

class DatabaseConnection;

/// The keys of one built-in dimension over the codes of its snapshot column, each code named once
/// by the dimension's own SQL: the same keys as the dimension gives every row with those values.
struct SnapshotKeys {
    static constexpr std::uint32_t none = 0xFFFFFFFF;

    std::vector<std::string> keys; ///< the distinct key texts
    std::vector<double> numeric; ///< each key as SQL reads it as a number (numeric orderings only)
    /// Per code: the key of COALESCE(key, unknown key) as a group counts it, or `none` when the
    /// dimension's inclusion condition leaves the code out.
    std::vector<std::uint32_t> groupKey;
    /// Per code: the key of the bare expression as a split value, or `none` for NULL.
    std::vector<std::uint32_t> value;
    /// Every key is a text. SQL groups and orders other values in ways only it knows, so a
    /// dimension with any other key is counted by SQL.
    bool textOnly = true;

    /// Names every code of `column` by `dimension`'s SQL on `db`. Throws the database error.
    static SnapshotKeys name(
        DatabaseConnection& db, const Dimension& dimension, const SnapshotColumns& columns, SnapshotColumn column);

    std::size_t memoryBytes() const;
};

/// Runs `select` (result columns from 1 on; column 0 is the code) once for every code of `column`,
/// over a row `m` holding the raw values of the select expressions `columnNames` behind the code
/// (names as `RawValues::columnsOf` gives them). `leading` texts bind the first placeholders.
void evaluateCodes(DatabaseConnection& db, const SnapshotColumns& columns, SnapshotColumn column,
    const std::vector<std::string>& columnNames, const std::string& select, const std::vector<std::string>& leading,
    const std::function<void(std::uint32_t code, sqlite3_stmt* row)>& each);

} // namespace corvel
