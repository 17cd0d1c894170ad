/*
 * Builds SQLite queries over media_item from a dimension, a measure and a filter, runs them
 * through one row loop and turns the rows into counts, a histogram or lens facts. Group counts
 * take one of two paths: item counts of a dimension with raw columns go to a counter with grouped
 * SQL behind it, and the rest go to a direct query. Placeholders are bound by position, so each
 * query adds its arguments in the order their question marks stand in the text. The brand order is
 * built on top of the group counts.
 */
#include "stats/Statistics.h"

#include <SQLiteCpp/Statement.h>

#include "platform/DatabaseConnection.h"
#include "platform/StatementCursor.h"
#include "stats/DecimalText.h"
#include "stats/RawValueCounter.h"
#include "stats/RawValues.h"
#include "stats/WhereClause.h"
#include "store/MediaStore.h"

namespace corvel {

namespace {

// The parts a group count filters by; the month histogram and the lens queries pass smaller sets
// of their own.
const std::set<FilterPart>& allFilterParts()
{
    static const std::set<FilterPart> parts{
        FilterPart::sources, FilterPart::mediaKinds, FilterPart::lens, FilterPart::dateRange};
    return parts;
}

// The sort that follows the unknown-key test in ORDER BY. Ending on the key makes ties come out
// the same on every run. A fixed order is only sorted by key here; groupCounts hands the rows to
// the dimension's orderCounts afterwards.
std::string orderTail(const Dimension::Ordering& ordering)
{
    switch (ordering.kind()) {
    case Dimension::Ordering::Kind::countDescending:
        return "value DESC, key";
    case Dimension::Ordering::Kind::numericAscending:
        // As text "100" would sort before "20"; cast to REAL, 20 comes first.
        return "CAST(key AS REAL), key";
    case Dimension::Ordering::Kind::keyAscending:
    case Dimension::Ordering::Kind::fixed:
        return "key";
    }
    return "key";
}

// Without a date range every matching row is read anyway, and a scan reads them faster than the
// month index does; with one, the index narrows the rows to the range's months.
WhereClause countWhere(const FilterSet& filter)
{
    return WhereClause::of(
        filter, allFilterParts(), filter.dateRange ? SourceIndexUse::allowed : SourceIndexUse::avoided);
}

// Evaluates the key expression on each matching row, so it works for any aggregate. The clause is
// taken by value because the inclusion condition is added to it.
SqlQuery directQuery(const Dimension& dimension, const Measure& measure, WhereClause where)
{
    // The parentheses keep an OR inside the inclusion from splitting the conditions around it.
    if (dimension.inclusion) {
        where.conditions.push_back("(" + *dimension.inclusion + ")");
    }
    SqlQuery query;
    // `key = ?` is 0 for a known key and 1 for the unknown one, which puts the unknown group last
    // whatever the order after it.
    query.sql = "SELECT COALESCE(" + dimension.keyExpression + ", ?) AS key, " + measure.aggregate
                + " AS value\nFROM media_item m\nWHERE " + where.joined() + "\nGROUP BY 1\nORDER BY key = ?, "
                + orderTail(dimension.ordering);
    query.arguments.emplace_back(dimension.unknownKey);
    query.arguments.insert(query.arguments.end(), where.arguments.begin(), where.arguments.end());
    query.arguments.emplace_back(dimension.unknownKey);
    return query;
}

// Counts in two steps: the inner query counts the rows of each combination of raw columns, and the
// outer one works out the key per combination and sums the counts. A thousand rows with three
// combinations need the key expression three times, not a thousand. The subquery is also named m,
// so the key expression and the inclusion resolve unchanged, but they may use only the columns
// listed.
SqlQuery groupedQuery(const Dimension& dimension, const std::vector<std::string>& columns, const WhereClause& where)
{
    std::string selected;
    std::string positions;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        selected += (i == 0 ? "" : ", ") + columns[i];
        // SQL counts result columns from 1, so three columns give "1, 2, 3".
        positions += (i == 0 ? "" : ", ") + DecimalText::format(static_cast<std::int64_t>(i + 1));
    }
    SqlQuery query;
    query.sql = "SELECT COALESCE(" + dimension.keyExpression + ", ?) AS key, SUM(m.n) AS value\nFROM (SELECT "
                + selected + ", COUNT(*) AS n\nFROM media_item m\nWHERE " + where.joined() + "\nGROUP BY " + positions
                + ") m\n" + (dimension.inclusion ? "WHERE (" + *dimension.inclusion + ")\n" : "")
                + "GROUP BY 1\nORDER BY key = ?, " + orderTail(dimension.ordering);
    query.arguments.emplace_back(dimension.unknownKey);
    query.arguments.insert(query.arguments.end(), where.arguments.begin(), where.arguments.end());
    query.arguments.emplace_back(dimension.unknownKey);
    return query;
}

// The callback gets the statement itself, standing on the current row, and must copy out what it
// needs before it returns, because the next step replaces the row.
template <typename Row> void forEachRow(DatabaseConnection& db, const SqlQuery& query, Row row)
{
    SQLite::Statement& statement = db.cachedStatement(query.sql);
    query.bind(statement);
    StatementCursor cursor(statement);
    while (cursor.next()) {
        row(statement);
    }
}

} // namespace

// Only item counts can take the grouped form: its inner query keeps nothing but a row count per
// combination, from which no other aggregate could be rebuilt.
SqlQuery Statistics::groupCountQuery(const Dimension& dimension, const Measure& measure, const FilterSet& filter)
{
    WhereClause where = countWhere(filter);
    const std::vector<std::string> columns = RawValues::columnsOf(dimension);
    if (!columns.empty() && measure == Measure::itemCount()) {
        return groupedQuery(dimension, columns, where);
    }
    return directQuery(dimension, measure, std::move(where));
}

std::vector<GroupCount> Statistics::fetchGroupCounts(
    DatabaseConnection& db, const SqlQuery& query, const Dimension& dimension)
{
    std::vector<GroupCount> counts;
    forEachRow(db, query, [&](SQLite::Statement& row) {
        GroupCount count;
        count.key = row.getColumn("key").getString();
        const SQLite::Column value = row.getColumn("value");
        // An aggregate over nothing but NULLs can itself be NULL; it is shown as 0.
        count.value = value.isNull() ? 0 : value.getDouble();
        // The SQL has already put the unknown key in place of NULL, so comparing the text finds
        // that group.
        count.isUnknown = count.key == dimension.unknownKey;
        counts.push_back(std::move(count));
    });
    return counts;
}

std::vector<GroupCount> Statistics::groupCounts(
    const Dimension& dimension, const Measure& measure, const FilterSet& filter, const MediaStore& store)
{
    std::vector<std::string> columns = RawValues::columnsOf(dimension);
    // The same test as in groupCountQuery, so this branch always gets the direct query.
    if (columns.empty() || measure != Measure::itemCount()) {
        const SqlQuery query = groupCountQuery(dimension, measure, filter);
        return dimension.orderCounts(
            store.writer().read([&](DatabaseConnection& db) { return fetchGroupCounts(db, query, dimension); }));
    }
    const WhereClause where = countWhere(filter);
    const RawValueCounter counter(dimension, std::move(columns));
    std::vector<GroupCount> counts = store.writer().read([&](DatabaseConnection& db) {
        // The counter may return nothing; the grouped SQL then answers within the same read. The
        // columns are asked for again there because the counter has taken the first list.
        if (auto tallied = counter.count(db, where)) {
            return std::move(*tallied);
        }
        return fetchGroupCounts(db, groupedQuery(dimension, RawValues::columnsOf(dimension), where), dimension);
    });
    return dimension.orderCounts(std::move(counts));
}

// The thread owns copies of the dimension, measure and filter but only refers to the store, which
// must outlive it. An error surfaces from the future's get(), and destroying the future waits for
// the thread.
std::future<std::vector<GroupCount>> Statistics::groupCountsAsync(
    Dimension dimension, Measure measure, FilterSet filter, const MediaStore& store)
{
    return std::async(
        std::launch::async, [dimension = std::move(dimension), measure = std::move(measure), filter = std::move(filter),
                                &store] { return groupCounts(dimension, measure, filter, store); });
}

MonthHistogram Statistics::monthHistogram(const FilterSet& filter, const MediaStore& store)
{
    const WhereClause where = WhereClause::of(filter, {FilterPart::sources, FilterPart::mediaKinds});
    SqlQuery query;
    // A month after the cap becomes NULL, so its items join those without a month in one group.
    query.sql = "SELECT (CASE WHEN m.capture_month <= '" + monthKeyCap()
                + "' THEN m.capture_month END) AS month, COUNT(*) AS n\nFROM media_item m "
                + (where.conditions.empty() ? "" : "WHERE " + where.joined()) + "\nGROUP BY month";
    query.arguments = where.arguments;
    std::map<Month, std::int64_t> counts;
    std::int64_t undated = 0;
    store.writer().read([&](DatabaseConnection& db) {
        forEachRow(db, query, [&](SQLite::Statement& row) {
            const SQLite::Column month = row.getColumn("month");
            const std::int64_t n = row.getColumn("n").getInt64();
            // NULL and text that does not parse as a month both count as undated, so no item is
            // lost from the histogram.
            const auto parsed = month.isText() ? Month::parse(month.getString()) : std::nullopt;
            if (parsed) {
                counts[*parsed] += n;
            } else {
                undated += n;
            }
        });
    });
    return MonthHistogram::fromCounts(std::move(counts), undated);
}

std::vector<std::string> Statistics::brandOrder(const MediaStore& store)
{
    return brandOrder(store.sources(), [&store](const FilterSet& filter) {
        return groupCounts(Dimension::brand(), Measure::itemCount(), filter, store);
    });
}

std::vector<std::string> Statistics::brandOrder(const std::vector<SourceRecord>& sources,
    const std::function<std::vector<GroupCount>(const FilterSet&)>& brandCounts)
{
    FilterSet filter = FilterSet::realSources(sources, {MediaKind::photo});
    // With no real source the id filter is lifted, and the brands are counted over every source.
    if (filter.sourceIds->empty()) {
        filter.sourceIds.reset();
    }
    std::vector<std::string> brands;
    for (GroupCount& count : brandCounts(filter)) {
        // Items without a brand have no place in the order; the other keys keep the order in which
        // the counts arrive.
        if (!count.isUnknown) {
            brands.push_back(std::move(count.key));
        }
    }
    return brands;
}

std::map<std::string, std::string> Statistics::lensBrands(const FilterSet& filter, const MediaStore& store)
{
    WhereClause where = WhereClause::of(filter, {FilterPart::sources, FilterPart::dateRange});
    where.conditions.insert(where.conditions.begin(), "corvel_lens(m.lens) IS NOT NULL");
    SqlQuery query;
    // Grouped by position: a "lens" in GROUP BY would name the raw column, not the cleaned name.
    query.sql = "SELECT corvel_lens(m.lens) AS lens, corvel_brand(m.make_raw, m.model_raw) AS brand, "
                "COUNT(*) AS n\n"
                "FROM media_item m WHERE "
                + where.joined() + " AND brand IS NOT NULL\nGROUP BY 1, 2 ORDER BY 1, 3 DESC, 2";
    // The two conditions written here have no placeholders, so the clause's arguments still line
    // up.
    query.arguments = std::move(where.arguments);
    std::map<std::string, std::string> brands;
    store.writer().read([&](DatabaseConnection& db) {
        forEachRow(db, query, [&](SQLite::Statement& row) {
            // Rows of one lens arrive with the largest count first and try_emplace ignores a key
            // it already has. With 30 items of brand B and 12 of brand A, B is stored and A is
            // skipped.
            brands.try_emplace(row.getColumn(0).getString(), row.getColumn(1).getString());
        });
    });
    return brands;
}

std::optional<double> Statistics::lensCropFactor(
    const std::string& lens, const FilterSet& filter, const MediaStore& store)
{
    const WhereClause where = WhereClause::of(filter, {FilterPart::sources, FilterPart::dateRange});
    SqlQuery query;
    // The focal length test keeps zero out of the divisor, and the ratio test drops items whose 35
    // mm equivalent is NULL.
    query.sql = "SELECT corvel_focal35(m.make_raw, m.model_raw, m.focal_length, m.focal_length_35) / "
                "m.focal_length "
                "AS ratio\nFROM media_item m WHERE corvel_lens(m.lens) = ? AND m.focal_length > 0"
                + (where.conditions.empty() ? "" : " AND " + where.joined()) + " AND ratio IS NOT NULL\nORDER BY ratio";
    // The lens goes first because its placeholder stands before those of the filter.
    query.arguments.emplace_back(lens);
    query.arguments.insert(query.arguments.end(), where.arguments.begin(), where.arguments.end());
    std::vector<double> ratios;
    store.writer().read([&](DatabaseConnection& db) {
        forEachRow(db, query, [&](SQLite::Statement& row) { ratios.push_back(row.getColumn(0).getDouble()); });
    });
    if (ratios.empty()) {
        return std::nullopt;
    }
    // The query has sorted the ratios. Three of them give index 1, the middle one; for 1.0, 1.5,
    // 1.6 and 2.0 the index is 2, and the median is (1.5 + 1.6) / 2 = 1.55.
    const std::size_t middle = ratios.size() / 2;
    if (ratios.size() % 2 == 1) {
        return ratios[middle];
    }
    return (ratios[middle - 1] + ratios[middle]) / 2;
}

} // namespace corvel
