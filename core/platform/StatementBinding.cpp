/*
 * Maps C++ values to SQLite parameters and columns back to C++ values. The bindValue overloads
 * narrow the types down to NULL, 64-bit integer, real, text and blob, and the optional readers
 * test for NULL before they convert.
 */
#include "platform/StatementBinding.h"

#include <SQLiteCpp/Column.h>

namespace corvel {

void bindValue(SQLite::Statement& stmt, int index, std::nullptr_t)
{
    stmt.bind(index);
}

void bindValue(SQLite::Statement& stmt, int index, std::int64_t value)
{
    stmt.bind(index, static_cast<int64_t>(value));
}

void bindValue(SQLite::Statement& stmt, int index, int value)
{
    stmt.bind(index, static_cast<int64_t>(value));
}

void bindValue(SQLite::Statement& stmt, int index, double value)
{
    stmt.bind(index, value);
}

void bindValue(SQLite::Statement& stmt, int index, bool value)
{
    // Stored as 1 or 0; optionalFlag reads back every nonzero integer as true.
    stmt.bind(index, static_cast<int64_t>(value ? 1 : 0));
}

void bindValue(SQLite::Statement& stmt, int index, std::string_view value)
{
    stmt.bind(index, std::string(value));
}

void bindValue(SQLite::Statement& stmt, int index, const std::string& value)
{
    stmt.bind(index, value);
}

// Without this overload a string literal would pick the bool one, since a pointer converts to bool
// before it converts to a string class. The text must end in a NUL.
void bindValue(SQLite::Statement& stmt, int index, const char* value)
{
    stmt.bind(index, std::string(value));
}

void bindValue(SQLite::Statement& stmt, int index, const std::vector<std::uint8_t>& blob)
{
    stmt.bind(index, static_cast<const void*>(blob.data()), static_cast<int>(blob.size()));
}

std::string columnText(const SQLite::Column& column)
{
    // The pointer is null for NULL and for a zero-length blob, and both become an empty string;
    // optionalText keeps NULL apart by testing isNull first.
    const auto* bytes = static_cast<const char*>(column.getBlob());
    return bytes == nullptr ? std::string() : std::string(bytes, static_cast<std::size_t>(column.getBytes()));
}

std::optional<std::string> optionalText(const SQLite::Column& column)
{
    return column.isNull() ? std::nullopt : std::optional<std::string>(columnText(column));
}

std::optional<double> optionalReal(const SQLite::Column& column)
{
    return column.isNull() ? std::nullopt : std::optional<double>(column.getDouble());
}

std::optional<std::int64_t> optionalInteger(const SQLite::Column& column)
{
    return column.isNull() ? std::nullopt : std::optional<std::int64_t>(column.getInt64());
}

std::optional<bool> optionalFlag(const SQLite::Column& column)
{
    return column.isNull() ? std::nullopt : std::optional<bool>(column.getInt64() != 0);
}

} // namespace corvel
