/*
 * Counts the items of each key of a dimension without a GROUP BY over all rows. `count` lets
 * `RawValues::nameTallied` tally the raw combinations and name each one, adds up the combinations
 * that share a key, and hands the totals to `ordered`, which sorts them in memory as SQLite would.
 */
#include "stats/RawValueCounter.h"

#include <sqlite3.h>

#include <algorithm>
#include <unordered_map>

#include "stats/RawStatement.h"
#include "stats/RawValues.h"

namespace corvel {

// The dimension is kept by reference and must outlive the counter.
RawValueCounter::RawValueCounter(const Dimension& dimension, std::vector<std::string> columns)
    : m_dimension(dimension)
    , m_columns(std::move(columns))
{ }

std::optional<std::vector<GroupCount>> RawValueCounter::count(DatabaseConnection& db, const WhereClause& where) const
{
    const bool numeric = m_dimension.ordering.kind() == Dimension::Ordering::Kind::numericAscending;
    // A numeric ordering also needs the key as a number. This expression holds a placeholder of
    // its own for the unknown key, hence the 1 passed below; the constant "0" has none.
    const std::string second = numeric ? "CAST(COALESCE(" + m_dimension.keyExpression + ", ?) AS REAL)" : "0";
    std::unordered_map<std::string, KeyTotal> totals;
    const bool textKeys = RawValues::nameTallied(
        db, m_dimension, m_columns, second, numeric ? 1 : 0, where, [&totals](sqlite3_stmt* row, std::int64_t rows) {
            // Result column 1 is the key and column 2 the second expression. Returning false stops
            // the naming, and the partial totals are discarded.
            if (sqlite3_column_type(row, 1) != SQLITE_TEXT) {
                return false;
            }
            KeyTotal& total = totals[RawStatement::text(row, 1)];
            // Different raw combinations can have the same key, so their counts are added: 40 and
            // 2 rows give 42.
            total.count += rows;
            total.numeric = sqlite3_column_double(row, 2);
            return true;
        });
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
    // With descending counts, A at 5, B at 9 and the unknown key at 20 come out as B, A, unknown.
    // Keys are unique in the map, so the final comparison leaves no ties and the order is fully
    // determined.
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
