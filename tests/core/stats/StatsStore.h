/*
 * Sets up small SQLite stores for the statistics tests and counts them with plain queries.
 * StatsStore writes Row values through the store's writer; literalWhere turns a filter and a
 * dimension into conditions with arguments, and referenceCounts and referenceSplitCounts put these
 * into a grouped SELECT and read the rows back. Arguments are bound by position, so they must be
 * appended in the order in which their question marks appear in the text. Key expressions,
 * inclusion conditions and the final ordering come from Dimension itself, so the references check
 * the counting and not those expressions.
 */
#pragma once

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/DatabaseConnection.h"
#include "platform/StatementBinding.h"
#include "stats/Dimension.h"
#include "stats/FilterSet.h"
#include "stats/GroupCount.h"
#include "stats/SplitCount.h"
#include "stats/SqlQuery.h"
#include "store/MediaStore.h"
#include "support/TemporaryFolder.h"

namespace corvel::test {

/// One item row of a hand-made store; absent texts and numbers are NULL.
struct Row {
    // The id of a source that the test has added with addSource.
    std::int64_t source = 1;
    // Stored as it is. literalWhere looks for the texts "photo", "screenshot" and "video", so a
    // row of another kind is never counted by the references.
    std::string kind = "photo";
    // Not checked on the way in, which lets a test store "2021:06:01" or "abcd-01-01".
    std::optional<std::string> date{};
    // An empty text is stored as such and differs from an absent one, which becomes NULL. In the
    // same way a number of 0 is not a missing number.
    std::optional<std::string> make{};
    std::optional<std::string> model{};
    std::optional<std::string> lens{};
    std::optional<double> focal{};
    std::optional<double> focal35{};
    std::optional<double> aperture{};
    std::optional<std::string> country{};
};

/// A store file in a temporary folder, opened as the application opens it (pool, reader
/// connections, custom functions), filled with plain INSERTs.
class StatsStore {
public:
    StatsStore() : m_store(MediaStore::open((m_folder / "library.sqlite").string())) { }

    MediaStore& store() { return *m_store; }

    void addSource(std::int64_t id, const std::string& kind)
    {
        m_store->writer().write([&](DatabaseConnection& db) {
            // The id is given by the caller so that rows can name it. The location is built from
            // kind and id, such as "/folder1", and so differs between sources.
            db.run("INSERT INTO source (id, kind, name, location, imported_at) VALUES (?, ?, ?, ?, "
                   "'2026-01-01')",
                id, kind, kind, "/" + kind + std::to_string(id));
        });
    }

    void add(const std::vector<Row>& rows)
    {
        m_store->writer().write([&](DatabaseConnection& db) {
            for (const Row& row : rows) {
                // Eleven columns, eleven question marks and eleven arguments in the same order.
                // The item id comes from a counter that runs on across calls of add(), giving
                // "item1", "item2" and so on without repeats.
                db.run("INSERT INTO media_item (source_id, source_item_id, media_kind, capture_date, make_raw, "
                       "model_raw, lens, focal_length, focal_length_35, aperture, country_name) VALUES (?, ?, "
                       "?, ?, "
                       "?, ?, ?, ?, ?, ?, ?)",
                    row.source, "item" + std::to_string(++m_next), row.kind, row.date, row.make, row.model, row.lens,
                    row.focal, row.focal35, row.aperture, row.country);
            }
            // The INSERT leaves capture_month out, so it is filled here, once the rows exist. Date
            // ranges and month counts depend on it.
            MediaStore::backfillCaptureMonth(db);
        });
    }

private:
    // Declared before m_store: the folder must exist when the store is opened in it, and members
    // are destroyed in reverse order, so the store goes before its folder.
    TemporaryFolder m_folder;
    std::unique_ptr<MediaStore> m_store;
    int m_next = 0;
};

/// Split-count rows in one order, by key and then split value.
inline std::vector<SplitCount> sortedRows(std::vector<SplitCount> rows)
{
    std::sort(rows.begin(), rows.end(), [](const SplitCount& a, const SplitCount& b) {
        return std::tie(a.key, a.splitKey) < std::tie(b.key, b.splitKey);
    });
    return rows;
}

/// The WHERE text and arguments of a count exactly as first written: every part of the filter, the
/// source ids plainly compared, then the dimension's inclusion condition.
inline SqlQuery literalWhere(const FilterSet& filter, const Dimension& dimension)
{
    SqlQuery where;
    std::vector<std::string> conditions;
    // marks(3) gives "?, ?, ?" and marks(0) an empty text. The resulting `IN ()` is accepted by
    // SQLite and matches no row, which is what an empty set of sources or kinds means.
    const auto marks = [](std::size_t n) {
        std::string text;
        for (std::size_t i = 0; i < n; ++i) {
            text += i == 0 ? "?" : ", ?";
        }
        return text;
    };
    if (filter.sourceIds) {
        conditions.push_back("m.source_id IN (" + marks(filter.sourceIds->size()) + ")");
        where.arguments.insert(where.arguments.end(), filter.sourceIds->begin(), filter.sourceIds->end());
    }
    conditions.push_back("m.media_kind IN (" + marks(filter.mediaKinds.size()) + ")");
    // The marks are counted from the set but the arguments come from this list, so a new media
    // kind must be added here too, or a mark stays without its argument.
    for (const char* kind : {"photo", "screenshot", "video"}) {
        if (filter.mediaKinds.contains(*mediaKindFromRawValue(kind))) {
            where.arguments.emplace_back(std::string(kind));
        }
    }
    if (filter.lens) {
        // corvel_lens is a custom SQL function, so the text only runs on a connection where the
        // store has registered it.
        conditions.push_back("corvel_lens(m.lens) = ?");
        where.arguments.emplace_back(*filter.lens);
    }
    if (filter.dateRange) {
        const DateRange::SqlClause clause = filter.dateRange->sqlClause();
        // The clause takes two arguments, the lower bound first.
        conditions.push_back(clause.sql);
        where.arguments.emplace_back(clause.lower);
        where.arguments.emplace_back(clause.upper);
    }
    if (dimension.inclusion) {
        // The brackets keep an OR inside the inclusion from spreading over the conditions joined
        // by AND.
        conditions.push_back("(" + *dimension.inclusion + ")");
    }
    for (const std::string& condition : conditions) {
        where.sql += (where.sql.empty() ? "" : " AND ") + condition;
    }
    return where;
}

/// The group count exactly as first written: one pass over the rows, the source ids plainly
/// compared. The engine's own query must give the same rows.
inline std::vector<GroupCount> referenceCounts(MediaStore& store, const Dimension& dimension, const FilterSet& filter)
{
    const SqlQuery where = literalWhere(filter, dimension);
    const char* tail = "key";
    if (dimension.ordering.kind() == Dimension::Ordering::Kind::countDescending) {
        tail = "value DESC, key";
    } else if (dimension.ordering.kind() == Dimension::Ordering::Kind::numericAscending) {
        // Compares keys as numbers: 9 comes before 10, while as text "10" would come first.
        tail = "CAST(key AS REAL), key";
    }
    SqlQuery query;
    // `key = ?` is 0 for known keys and 1 for the unknown one, which puts the unknown group last
    // whatever the ordering. The unknown key is therefore bound twice, before and after the WHERE
    // arguments.
    query.sql = "SELECT COALESCE(" + dimension.keyExpression
                + ", ?) AS key, COUNT(*) AS value\nFROM media_item m\nWHERE " + where.sql
                + "\nGROUP BY key\nORDER BY key = ?, " + tail;
    query.arguments.emplace_back(dimension.unknownKey);
    query.arguments.insert(query.arguments.end(), where.arguments.begin(), where.arguments.end());
    query.arguments.emplace_back(dimension.unknownKey);
    return store.writer().read([&](DatabaseConnection& db) {
        std::vector<GroupCount> counts;
        SQLite::Statement& statement = db.cachedStatement(query.sql);
        query.bind(statement);
        while (statement.executeStep()) {
            const std::string key = statement.getColumn(0).getString();
            counts.push_back({key, statement.getColumn(1).getDouble(), key == dimension.unknownKey});
        }
        // The statement is cached by its text and used again, so it must be reset for the next
        // run.
        statement.reset();
        return dimension.orderCounts(std::move(counts));
    });
}

/// The split count exactly as first written, its rows sorted by key and split value.
inline std::vector<SplitCount> referenceSplitCounts(
    MediaStore& store, const Dimension& bar, const Dimension& split, const FilterSet& filter)
{
    // Only the inclusion of the bar applies; that of the split dimension leaves no item out.
    const SqlQuery where = literalWhere(filter, bar);
    SqlQuery query;
    // The split value has no COALESCE, so items without one form a NULL group, read below as an
    // empty optional. With no ORDER BY, the unknown key is bound once and the rows are sorted
    // afterwards.
    query.sql = "SELECT COALESCE(" + bar.keyExpression + ", ?) AS key, " + split.keyExpression
                + " AS split, COUNT(*) AS value\nFROM media_item m\nWHERE " + where.sql + "\nGROUP BY key, split";
    query.arguments.emplace_back(bar.unknownKey);
    query.arguments.insert(query.arguments.end(), where.arguments.begin(), where.arguments.end());
    std::vector<SplitCount> rows = store.writer().read([&](DatabaseConnection& db) {
        std::vector<SplitCount> read;
        SQLite::Statement& statement = db.cachedStatement(query.sql);
        query.bind(statement);
        while (statement.executeStep()) {
            const std::string key = statement.getColumn(0).getString();
            read.push_back(
                {key, optionalText(statement.getColumn(1)), statement.getColumn(2).getInt64(), key == bar.unknownKey});
        }
        statement.reset();
        return read;
    });
    return sortedRows(std::move(rows));
}

} // namespace corvel::test
