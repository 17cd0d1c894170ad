#include "stats/RawValueCounter.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/DatabaseConnection.h"
#include "stats/DecimalText.h"
#include "stats/RawStatement.h"

namespace corvel {

namespace {

// Distinct raw combinations are named in batches of this many rows, padded to the full size so
// that one prepared statement serves every batch.
constexpr std::size_t batchRows = 256;

// One raw value as a type byte and its exact bytes, so that distinct values never share a tally.
void appendValue(std::string& buffer, sqlite3_stmt* row, int column)
{
    const int type = sqlite3_column_type(row, column);
    buffer += static_cast<char>(type);
    switch (type) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 value = sqlite3_column_int64(row, column);
        buffer.append(reinterpret_cast<const char*>(&value), sizeof value);
        return;
    }
    case SQLITE_FLOAT: {
        const double value = sqlite3_column_double(row, column);
        buffer.append(reinterpret_cast<const char*>(&value), sizeof value);
        return;
    }
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const void* bytes = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(row, column))
                                                : sqlite3_column_blob(row, column);
        const auto size = static_cast<std::uint32_t>(sqlite3_column_bytes(row, column));
        buffer.append(reinterpret_cast<const char*>(&size), sizeof size);
        if (size > 0) {
            buffer.append(static_cast<const char*>(bytes), size);
        }
        return;
    }
    default:
        return;
    }
}

// Binds the value that `appendValue` wrote at `offset`; returns the offset after it.
std::size_t bindValueAt(sqlite3_stmt* statement, int index, const std::string& encoded, std::size_t offset)
{
    const int type = static_cast<unsigned char>(encoded[offset++]);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        char bytes[8];
        std::memcpy(bytes, encoded.data() + offset, sizeof bytes);
        if (type == SQLITE_INTEGER) {
            sqlite3_int64 value = 0;
            std::memcpy(&value, bytes, sizeof value);
            sqlite3_bind_int64(statement, index, value);
        } else {
            double value = 0;
            std::memcpy(&value, bytes, sizeof value);
            sqlite3_bind_double(statement, index, value);
        }
        return offset + sizeof bytes;
    }
    if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
        std::uint32_t size = 0;
        std::memcpy(&size, encoded.data() + offset, sizeof size);
        const char* bytes = encoded.data() + offset + sizeof size;
        if (type == SQLITE_TEXT) {
            sqlite3_bind_text(statement, index, bytes, static_cast<int>(size), SQLITE_STATIC);
        } else {
            sqlite3_bind_blob(statement, index, bytes, static_cast<int>(size), SQLITE_STATIC);
        }
        return offset + sizeof size + size;
    }
    sqlite3_bind_null(statement, index);
    return offset;
}

void bindArguments(sqlite3_stmt* statement, const std::vector<SqlArgument>& arguments)
{
    int index = 0;
    for (const SqlArgument& argument : arguments) {
        ++index;
        if (const auto* number = std::get_if<std::int64_t>(&argument)) {
            sqlite3_bind_int64(statement, index, *number);
        } else {
            const std::string& text = std::get<std::string>(argument);
            sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
    }
}

std::string nameOf(const std::string& column)
{
    const std::size_t as = column.rfind(" AS ");
    return as == std::string::npos ? column : column.substr(as + 4);
}

} // namespace

struct RawValueCounter::Tally {
    std::vector<std::pair<std::string, std::int64_t>> combinations;
};

RawValueCounter::RawValueCounter(const Dimension& dimension, std::vector<std::string> columns)
    : m_dimension(dimension)
    , m_columns(std::move(columns))
{
    for (const std::string& column : m_columns) {
        m_names.push_back(nameOf(column));
    }
}

RawValueCounter::Tally RawValueCounter::tally(DatabaseConnection& db, const WhereClause& where) const
{
    std::string selected;
    for (const std::string& column : m_columns) {
        selected += (selected.empty() ? "" : ", ") + column;
    }
    RawStatement statement(db, "SELECT " + selected + "\nFROM media_item m\nWHERE " + where.joined());
    bindArguments(statement.get(), where.arguments);
    const int columnCount = static_cast<int>(m_columns.size());
    std::unordered_map<std::string, std::int64_t> counts;
    std::string buffer;
    std::string previous;
    std::int64_t* previousCount = nullptr;
    while (statement.step()) {
        buffer.clear();
        for (int column = 0; column < columnCount; ++column) {
            appendValue(buffer, statement.get(), column);
        }
        // Items of one import tend to follow each other with the same camera and lens.
        if (previousCount == nullptr || buffer != previous) {
            previousCount = &counts[buffer];
            previous.swap(buffer);
        }
        ++*previousCount;
    }
    return Tally{{counts.begin(), counts.end()}};
}

std::string RawValueCounter::namingSql() const
{
    std::string names = "column1 AS i";
    std::string placeholders = "?";
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        names += ", column" + DecimalText::format(static_cast<std::int64_t>(i + 2)) + " AS " + m_names[i];
        placeholders += ", ?";
    }
    std::string values;
    for (std::size_t row = 0; row < batchRows; ++row) {
        values += (row == 0 ? "(" : ", (") + placeholders + ")";
    }
    const std::string key = "COALESCE(" + m_dimension.keyExpression + ", ?)";
    std::string sql = "SELECT m.i, " + key;
    sql += m_dimension.ordering.kind() == Dimension::Ordering::Kind::numericAscending ? ", CAST(" + key + " AS REAL)"
                                                                                      : ", 0";
    sql += m_dimension.inclusion ? ", CASE WHEN (" + *m_dimension.inclusion + ") THEN 1 ELSE 0 END" : ", 1";
    return sql + "\nFROM (SELECT " + names + " FROM (VALUES " + values + ")) m";
}

std::optional<std::vector<GroupCount>> RawValueCounter::count(DatabaseConnection& db, const WhereClause& where) const
{
    const Tally tallied = tally(db, where);
    RawStatement statement(db, namingSql());
    sqlite3_stmt* raw = statement.get();
    const bool numeric = m_dimension.ordering.kind() == Dimension::Ordering::Kind::numericAscending;
    const auto& combinations = tallied.combinations;
    std::unordered_map<std::string, KeyTotal> totals;
    bool textKeys = true;
    for (std::size_t first = 0; first < combinations.size() && textKeys; first += batchRows) {
        // The unknown key's placeholders come first in the text, so they are numbered first.
        const std::string& unknown = m_dimension.unknownKey;
        int index = 0;
        for (int i = numeric ? 2 : 1; i > 0; --i) {
            sqlite3_bind_text(raw, ++index, unknown.data(), static_cast<int>(unknown.size()), SQLITE_STATIC);
        }
        for (std::size_t row = 0; row < batchRows; ++row) {
            // Padding rows repeat the first combination under index -1 and are skipped below.
            const bool real = first + row < combinations.size();
            const std::string& encoded = combinations[real ? first + row : first].first;
            sqlite3_bind_int64(raw, ++index, real ? static_cast<sqlite3_int64>(first + row) : -1);
            std::size_t offset = 0;
            for (std::size_t column = 0; column < m_columns.size(); ++column) {
                offset = bindValueAt(raw, ++index, encoded, offset);
            }
        }
        while (statement.step()) {
            const sqlite3_int64 i = sqlite3_column_int64(raw, 0);
            if (i < 0 || sqlite3_column_int(raw, 3) == 0) {
                continue;
            }
            if (sqlite3_column_type(raw, 1) != SQLITE_TEXT) {
                textKeys = false;
                break;
            }
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 1));
            KeyTotal& total = totals[std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(raw, 1)))];
            total.count += combinations[static_cast<std::size_t>(i)].second;
            total.numeric = sqlite3_column_double(raw, 2);
        }
        statement.reset();
    }
    if (!textKeys) {
        return std::nullopt;
    }
    return ordered(std::move(totals));
}

std::vector<GroupCount> RawValueCounter::ordered(std::unordered_map<std::string, KeyTotal> totals) const
{
    struct Entry {
        std::string key;
        KeyTotal total;
        bool unknown;
    };
    std::vector<Entry> entries;
    entries.reserve(totals.size());
    for (auto& [key, total] : totals) {
        const bool unknown = key == m_dimension.unknownKey;
        entries.push_back({key, total, unknown});
    }
    // As the group-count query orders: the unknown key last, then by the dimension's ordering, ties
    // and the rest by the key's bytes (SQLite's BINARY collation).
    const Dimension::Ordering::Kind kind = m_dimension.ordering.kind();
    std::sort(entries.begin(), entries.end(), [kind](const Entry& a, const Entry& b) {
        if (a.unknown != b.unknown) {
            return b.unknown;
        }
        if (kind == Dimension::Ordering::Kind::countDescending && a.total.count != b.total.count) {
            return a.total.count > b.total.count;
        }
        if (kind == Dimension::Ordering::Kind::numericAscending && a.total.numeric != b.total.numeric) {
            return a.total.numeric < b.total.numeric;
        }
        return a.key < b.key;
    });
    std::vector<GroupCount> counts;
    counts.reserve(entries.size());
    for (Entry& entry : entries) {
        counts.push_back({std::move(entry.key), static_cast<double>(entry.total.count), entry.unknown});
    }
    return counts;
}

} // namespace corvel
