#include "stats/RawValueCounter.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/DatabaseConnection.h"
#include "stats/RawStatement.h"
#include "stats/RawValues.h"

namespace corvel {

namespace {

// Distinct raw combinations are named in batches of this many rows, padded to the full size so
// that one prepared statement serves every batch.
constexpr std::size_t batchRows = 256;

} // namespace

struct RawValueCounter::Tally {
    std::vector<std::pair<std::string, std::int64_t>> combinations;
};

RawValueCounter::RawValueCounter(const Dimension& dimension, std::vector<std::string> columns)
    : m_dimension(dimension)
    , m_columns(std::move(columns))
{
    for (const std::string& column : m_columns) {
        m_names.push_back(RawValues::columnName(column));
    }
}

RawValueCounter::Tally RawValueCounter::tally(DatabaseConnection& db, const WhereClause& where) const
{
    return Tally{RawValues::tally(db, m_columns, where)};
}

std::string RawValueCounter::namingSql() const
{
    const std::string key = "COALESCE(" + m_dimension.keyExpression + ", ?)";
    std::string select = key;
    select += m_dimension.ordering.kind() == Dimension::Ordering::Kind::numericAscending ? ", CAST(" + key + " AS REAL)"
                                                                                         : ", 0";
    select += m_dimension.inclusion ? ", CASE WHEN (" + *m_dimension.inclusion + ") THEN 1 ELSE 0 END" : ", 1";
    return RawValues::overBoundRows(m_names, select, batchRows);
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
        // Padding rows come back under index -1 and are skipped below.
        RawValues::bindBatch(raw, index, combinations, first, batchRows, m_columns.size());
        while (statement.step()) {
            const sqlite3_int64 i = sqlite3_column_int64(raw, 0);
            if (i < 0 || sqlite3_column_int(raw, 3) == 0) {
                continue;
            }
            if (sqlite3_column_type(raw, 1) != SQLITE_TEXT) {
                textKeys = false;
                break;
            }
            KeyTotal& total = totals[RawStatement::text(raw, 1)];
            total.count += combinations[static_cast<std::size_t>(i)].second;
            total.numeric = sqlite3_column_double(raw, 2);
        }
        statement.reset();
    }
    if (!textKeys) {
        return std::nullopt;
    }
    return ordered(m_dimension, std::move(totals));
}

std::vector<GroupCount> RawValueCounter::ordered(
    const Dimension& dimension, std::unordered_map<std::string, KeyTotal> totals)
{
    struct Entry {
        std::string key;
        KeyTotal total;
        bool unknown;
    };
    std::vector<Entry> entries;
    entries.reserve(totals.size());
    for (auto& [key, total] : totals) {
        const bool unknown = key == dimension.unknownKey;
        entries.push_back({key, total, unknown});
    }
    // As the group-count query orders: the unknown key last, then by the dimension's ordering, ties
    // and the rest by the key's bytes (SQLite's BINARY collation).
    const Dimension::Ordering::Kind kind = dimension.ordering.kind();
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
