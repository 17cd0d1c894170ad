/*
 * Sums tallied combinations of raw columns into one count per pair of bar key and split value. The
 * tally hands its named rows to a callback that adds them to a map, which is then copied out as
 * rows.
 */
#include "stats/SplitValueCounter.h"

#include <sqlite3.h>

#include <map>

#include "stats/RawStatement.h"
#include "stats/RawValues.h"

namespace corvel {

SplitValueCounter::SplitValueCounter(const Dimension& bar, const Dimension& split, std::vector<std::string> columns)
    : m_bar(bar)
    , m_split(split)
    , m_columns(std::move(columns))
{ }

std::vector<SplitCount> SplitValueCounter::count(DatabaseConnection& db, const WhereClause& where) const
{
    std::map<std::pair<std::string, std::optional<std::string>>, std::int64_t> totals;
    RawValues::nameTallied(
        db, m_bar, m_columns, m_split.keyExpression, 0, where, [&totals](sqlite3_stmt* row, std::int64_t rows) {
            std::optional<std::string> split;
            // SQL NULL stays absent, so it forms a pair of its own, apart from empty text.
            if (sqlite3_column_type(row, 2) != SQLITE_NULL) {
                split = RawStatement::text(row, 2);
            }
            // Different raw combinations can name the same pair, so counts are added: 3 and 4 give
            // 7.
            totals[{RawStatement::text(row, 1), std::move(split)}] += rows;
            return true;
        });
    std::vector<SplitCount> rows;
    rows.reserve(totals.size());
    for (auto& [pair, value] : totals) {
        const bool unknown = pair.first == m_bar.unknownKey;
        rows.push_back(SplitCount{pair.first, pair.second, value, unknown});
    }
    return rows;
}

} // namespace corvel
