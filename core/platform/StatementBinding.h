#pragma once

#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvel {

/// Binds one value to a positional parameter (1-based). Texts are bound by length, so a text with
/// a NUL byte inside stays whole.
void bindValue(SQLite::Statement& stmt, int index, std::nullptr_t);
void bindValue(SQLite::Statement& stmt, int index, std::int64_t value);
void bindValue(SQLite::Statement& stmt, int index, int value);
void bindValue(SQLite::Statement& stmt, int index, double value);
void bindValue(SQLite::Statement& stmt, int index, bool value);
void bindValue(SQLite::Statement& stmt, int index, std::string_view value);
void bindValue(SQLite::Statement& stmt, int index, const std::string& value);
void bindValue(SQLite::Statement& stmt, int index, const char* value);
void bindValue(SQLite::Statement& stmt, int index, const std::vector<std::uint8_t>& blob);

template <typename T> void bindValue(SQLite::Statement& stmt, int index, const std::optional<T>& value)
{
    if (value) {
        bindValue(stmt, index, *value);
    } else {
        bindValue(stmt, index, nullptr);
    }
}

/// Column readers: absent when the column is NULL. Texts are read by length, so a text with a NUL
/// byte inside stays whole.
std::string columnText(const SQLite::Column& column);
std::optional<std::string> optionalText(const SQLite::Column& column);
std::optional<double> optionalReal(const SQLite::Column& column);
std::optional<std::int64_t> optionalInteger(const SQLite::Column& column);
std::optional<bool> optionalFlag(const SQLite::Column& column);

template <typename... Args> void bindArguments(SQLite::Statement& stmt, const Args&... args)
{
    int index = 0;
    (bindValue(stmt, ++index, args), ...);
}

} // namespace corvel
