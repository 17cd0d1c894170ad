/*
 * Counts items by two dimensions at once, giving a row for each pair of bar key and split key. Two
 * routes lead to the rows. When both dimensions have raw columns and the measure is the item
 * count, a counter is built over those columns; otherwise one SQL statement groups by both key
 * expressions. The two routes take their filter conditions from the same helper and run inside a
 * read on the store's writer. The asynchronous form runs the same choice on another thread.
 */
#include <SQLiteCpp/Statement.h>

#include "platform/DatabaseConnection.h"
#include "platform/StatementCursor.h"
#include "stats/RawValues.h"
#include "stats/SplitValueCounter.h"
#include "stats/Statistics.h"
#include "stats/WhereClause.h"
#include "store/MediaStore.h"

namespace corvel {
namespace {

const std::set<FilterPart> allParts{
    FilterPart::sources, FilterPart::mediaKinds, FilterPart::lens, FilterPart::dateRange};

// Without a date range every matching row is read anyway, and a scan reads them faster than the
// month index does; with one, the index narrows the rows to the range's months.
WhereClause countWhere(const FilterSet& filter)
{
    return WhereClause::of(filter, allParts, filter.dateRange ? SourceIndexUse::allowed : SourceIndexUse::avoided);
}

// Both dimensions' raw columns, each once; empty when either dimension is not built in.
std::vector<std::string> combinedColumns(const Dimension& bar, const Dimension& split)
{
    // The bar's columns stay in front and the split's new ones follow: {a, b} with {b, c} gives
    // {a, b, c}.
    std::vector<std::string> columns = RawValues::columnsOf(bar);
    const std::vector<std::string> splitColumns = RawValues::columnsOf(split);
    if (columns.empty() || splitColumns.empty()) {
        return {};
    }
    for (const std::string& column : splitColumns) {
        if (std::find(columns.begin(), columns.end(), column) == columns.end()) {
            columns.push_back(column);
        }
    }
    return columns;
}

} // namespace

SqlQuery Statistics::splitCountQuery(
    const Dimension& bar, const Dimension& split, const Measure& measure, const FilterSet& filter)
{
    WhereClause where = countWhere(filter);
    // The parentheses keep an OR inside the inclusion from breaking up the conditions it is joined
    // with.
    if (bar.inclusion) {
        where.conditions.push_back("(" + *bar.inclusion + ")");
    }
    SqlQuery query;
    query.sql = "SELECT COALESCE(" + bar.keyExpression + ", ?) AS key, " + split.keyExpression + " AS split, "
                + measure.aggregate + " AS value\nFROM media_item m\nWHERE " + where.joined() + "\nGROUP BY key, split";
    // Arguments bind by position. The placeholder in COALESCE stands before those of the WHERE
    // clause, so the unknown key has to be added first.
    query.arguments.emplace_back(bar.unknownKey);
    query.arguments.insert(query.arguments.end(), where.arguments.begin(), where.arguments.end());
    return query;
}

std::vector<SplitCount> Statistics::fetchSplitCounts(
    DatabaseConnection& db, const SqlQuery& query, const Dimension& bar)
{
    std::vector<SplitCount> rows;
    SQLite::Statement& statement = db.cachedStatement(query.sql);
    query.bind(statement);
    StatementCursor cursor(statement);
    while (cursor.next()) {
        SplitCount row;
        row.key = cursor.column("key").getString();
        // COALESCE replaces a null bar key, but the split expression has no such fallback, so its
        // null is carried as an empty optional.
        row.splitKey = optionalText(cursor.column("split"));
        row.value = cursor.column("value").getInt64();
        row.isUnknown = row.key == bar.unknownKey;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<SplitCount> Statistics::splitCounts(const Dimension& bar, const Dimension& split, const Measure& measure,
    const FilterSet& filter, const MediaStore& store)
{
    std::vector<std::string> columns = combinedColumns(bar, split);
    if (columns.empty() || measure != Measure::itemCount()) {
        const SqlQuery query = splitCountQuery(bar, split, measure, filter);
        return store.writer().read([&](DatabaseConnection& db) { return fetchSplitCounts(db, query, bar); });
    }
    const WhereClause where = countWhere(filter);
    const SplitValueCounter counter(bar, split, std::move(columns));
    return store.writer().read([&](DatabaseConnection& db) { return counter.count(db, where); });
}

std::future<std::vector<SplitCount>> Statistics::splitCountsAsync(
    Dimension bar, Dimension split, Measure measure, FilterSet filter, const MediaStore& store)
{
    // The dimensions, measure and filter move into the task, while the store is held by reference
    // and must outlive it. Destroying the returned future waits for the task to end.
    return std::async(std::launch::async,
        [bar = std::move(bar), split = std::move(split), measure = std::move(measure), filter = std::move(filter),
            &store] { return splitCounts(bar, split, measure, filter, store); });
}

} // namespace corvel
