#pragma once

#include <string>
#include <vector>

#include "stats/Dimension.h"
#include "stats/SqlQuery.h"

struct sqlite3_stmt;

namespace corvel {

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

/// Binds query arguments in order.
void bindArguments(sqlite3_stmt* statement, const std::vector<SqlArgument>& arguments);

} // namespace RawValues
} // namespace corvel
