#include "platform/StatementBinding.h"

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

void bindValue(SQLite::Statement& stmt, int index, const char* value)
{
    stmt.bind(index, std::string(value));
}

void bindValue(SQLite::Statement& stmt, int index, const std::vector<std::uint8_t>& blob)
{
    stmt.bind(index, static_cast<const void*>(blob.data()), static_cast<int>(blob.size()));
}

} // namespace corvel
