#include "stats/SplitValueCounter.h"

#include <sqlite3.h>

#include <map>
#include <unordered_map>

#include "stats/RawStatement.h"
#include "stats/RawValues.h"

namespace corvel {
namespace {

// Distinct raw combinations are named in batches of this many rows, padded to the full size so
// that one prepared statement serves every batch.
constexpr std::size_t batchRows = 256;

} // namespace

SplitValueCounter::SplitValueCounter(const Dimension& bar, const Dimension& split, std::vector<std::string> columns)
    : m_bar(bar)
    , m_split(split)
    , m_columns(std::move(columns))
{ }

std::vector<std::pair<std::string, std::int64_t>> SplitValueCounter::tally(
    DatabaseConnection& db, const WhereClause& where) const
{
    return RawValues::tally(db, m_columns, where);
}

std::string SplitValueCounter::namingSql() const
{
    std::vector<std::string> names;
    for (const std::string& column : m_columns) {
        names.push_back(RawValues::columnName(column));
    }
    return RawValues::overBoundRows(names,
        "COALESCE(" + m_bar.keyExpression + ", ?), " + m_split.keyExpression
            + (m_bar.inclusion ? ", CASE WHEN (" + *m_bar.inclusion + ") THEN 1 ELSE 0 END" : ", 1"),
        batchRows);
}

std::vector<SplitCount> SplitValueCounter::count(DatabaseConnection& db, const WhereClause& where) const
{
    const auto combinations = tally(db, where);
    RawStatement statement(db, namingSql());
    sqlite3_stmt* raw = statement.get();
    std::map<std::pair<std::string, std::optional<std::string>>, std::int64_t> totals;
    for (std::size_t first = 0; first < combinations.size(); first += batchRows) {
        // The unknown key's placeholder comes first in the text, so it is numbered first.
        int index = 0;
        const std::string& unknown = m_bar.unknownKey;
        sqlite3_bind_text(raw, ++index, unknown.data(), static_cast<int>(unknown.size()), SQLITE_STATIC);
        // Padding rows come back under index -1 and are skipped below.
        RawValues::bindBatch(raw, index, combinations, first, batchRows, m_columns.size());
        while (statement.step()) {
            const sqlite3_int64 i = sqlite3_column_int64(raw, 0);
            if (i < 0 || sqlite3_column_int(raw, 3) == 0) {
                continue;
            }
            std::optional<std::string> split;
            if (sqlite3_column_type(raw, 2) != SQLITE_NULL) {
                split = RawStatement::text(raw, 2);
            }
            totals[{RawStatement::text(raw, 1), std::move(split)}] += combinations[static_cast<std::size_t>(i)].second;
        }
        statement.reset();
    }
    std::vector<SplitCount> rows;
    rows.reserve(totals.size());
    for (auto& [pair, value] : totals) {
        const bool unknown = pair.first == m_bar.unknownKey;
        rows.push_back(SplitCount{pair.first, pair.second, value, unknown});
    }
    return rows;
}

} // namespace corvel
