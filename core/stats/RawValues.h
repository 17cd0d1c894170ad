#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "stats/Dimension.h"
#include "stats/SqlQuery.h"
#include "stats/WhereClause.h"

struct sqlite3_stmt;

namespace corvel {

class DatabaseConnection;

/// Raw column values of `media_item` as the fast counters tally them: which raw columns a built-in
/// dimension reads, and each value encoded as its type and exact bytes, bound back unchanged.
namespace RawValues {

/// The select expressions of the raw columns a built-in dimension's key and inclusion read, each
/// ending " AS <column name>"; empty for dimensions that are not built in, whose expressions may
/// read anything.
std::vector<std::string> columnsOf(const Dimension& dimension);

/// The column name after " AS " of a select expression.
std::string columnName(const std::string& column);

/// Appends one raw value as a type byte and its exact bytes, so that distinct values never share
/// a tally.
void append(std::string& buffer, sqlite3_stmt* row, int column);

/// Binds the value that `append` wrote at `offset`; returns the offset after it.
std::size_t bindAt(sqlite3_stmt* statement, int index, const std::string& encoded, std::size_t offset);

/// "SELECT m.i, " + `select` over a table `m` of `batchRows` rows of placeholders: per row the
/// index "i", then one column per name of `columnNames`, in that order, for `bindBatch` to fill.
std::string overBoundRows(
    const std::vector<std::string>& columnNames, const std::string& select, std::size_t batchRows);

/// Binds one batch of `batchRows` tallied combinations from `first` on, each as its index and its
/// `columnCount` raw values, from parameter `index` + 1 on; returns the last parameter bound.
/// Padding rows past the end repeat the first combination under index -1, for the caller to skip.
int bindBatch(sqlite3_stmt* statement, int index, const std::vector<std::pair<std::string, std::int64_t>>& combinations,
    std::size_t first, std::size_t batchRows, std::size_t columnCount);

/// Binds query arguments in order.
void bindArguments(sqlite3_stmt* statement, const std::vector<SqlArgument>& arguments);

/// Counts the matching rows per distinct combination of the raw `columns`, each combination
/// encoded with `append`, in one pass over `media_item m`.
std::vector<std::pair<std::string, std::int64_t>> tally(
    DatabaseConnection& db, const std::vector<std::string>& columns, const WhereClause& where);

/// One named combination: the naming statement's row, whose columns 1 and 2 hold the key and the
/// second value, and the number of matching rows that hold the combination. Returns false to stop.
using NamedCombination = std::function<bool(sqlite3_stmt* row, std::int64_t rows)>;

/// The pass every fast counter makes: `tally` the raw `columns`, then name each distinct
/// combination once, in batches through one prepared statement, as "COALESCE(<key>, ?)" of
/// `dimension` and `second`, and hand every combination the dimension's inclusion keeps to
/// `named`. The dimension's unknown key fills the key's placeholder and the `secondUnknowns`
/// placeholders of `second`. Returns false when `named` stopped it.
bool nameTallied(DatabaseConnection& db, const Dimension& dimension, const std::vector<std::string>& columns,
    const std::string& second, int secondUnknowns, const WhereClause& where, const NamedCombination& named);

} // namespace RawValues
} // namespace corvel
