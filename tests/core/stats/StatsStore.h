#pragma once

#include <SQLiteCpp/Statement.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/DatabaseConnection.h"
#include "stats/Dimension.h"
#include "stats/FilterSet.h"
#include "stats/GroupCount.h"
#include "stats/SqlQuery.h"
#include "store/MediaStore.h"
#include "support/TemporaryFolder.h"

namespace corvel::test {

/// One item row of a hand-made store; absent texts and numbers are NULL.
struct Row {
    std::int64_t source = 1;
    std::string kind = "photo";
    std::optional<std::string> date{};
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
            db.run("INSERT INTO source (id, kind, name, location, imported_at) VALUES (?, ?, ?, ?, "
                   "'2026-01-01')",
                id, kind, kind, "/" + kind + std::to_string(id));
        });
    }

    void add(const std::vector<Row>& rows)
    {
        m_store->writer().write([&](DatabaseConnection& db) {
            for (const Row& row : rows) {
                db.run("INSERT INTO media_item (source_id, source_item_id, media_kind, capture_date, make_raw, "
                       "model_raw, lens, focal_length, focal_length_35, aperture, country_name) VALUES (?, ?, "
                       "?, ?, "
                       "?, ?, ?, ?, ?, ?, ?)",
                    row.source, "item" + std::to_string(++m_next), row.kind, row.date, row.make, row.model, row.lens,
                    row.focal, row.focal35, row.aperture, row.country);
            }
            MediaStore::backfillCaptureMonth(db);
        });
    }

private:
    TemporaryFolder m_folder;
    std::unique_ptr<MediaStore> m_store;
    int m_next = 0;
};

/// The group count exactly as first written: one pass over the rows, the source ids plainly
/// compared. The engine's own query must give the same rows.
inline std::vector<GroupCount> referenceCounts(MediaStore& store, const Dimension& dimension, const FilterSet& filter)
{
    SqlQuery query;
    std::vector<std::string> conditions;
    const auto marks = [](std::size_t n) {
        std::string text;
        for (std::size_t i = 0; i < n; ++i) {
            text += i == 0 ? "?" : ", ?";
        }
        return text;
    };
    query.arguments.emplace_back(dimension.unknownKey);
    if (filter.sourceIds) {
        conditions.push_back("m.source_id IN (" + marks(filter.sourceIds->size()) + ")");
        query.arguments.insert(query.arguments.end(), filter.sourceIds->begin(), filter.sourceIds->end());
    }
    conditions.push_back("m.media_kind IN (" + marks(filter.mediaKinds.size()) + ")");
    for (const char* kind : {"photo", "screenshot", "video"}) {
        if (filter.mediaKinds.contains(*mediaKindFromRawValue(kind))) {
            query.arguments.emplace_back(std::string(kind));
        }
    }
    if (filter.lens) {
        conditions.push_back("corvel_lens(m.lens) = ?");
        query.arguments.emplace_back(*filter.lens);
    }
    if (filter.dateRange) {
        const DateRange::SqlClause clause = filter.dateRange->sqlClause();
        conditions.push_back(clause.sql);
        query.arguments.emplace_back(clause.lower);
        query.arguments.emplace_back(clause.upper);
    }
    if (dimension.inclusion) {
        conditions.push_back("(" + *dimension.inclusion + ")");
    }
    std::string where;
    for (const std::string& condition : conditions) {
        where += (where.empty() ? "" : " AND ") + condition;
    }
    const char* tail = "key";
    if (dimension.ordering.kind() == Dimension::Ordering::Kind::countDescending) {
        tail = "value DESC, key";
    } else if (dimension.ordering.kind() == Dimension::Ordering::Kind::numericAscending) {
        tail = "CAST(key AS REAL), key";
    }
    query.sql = "SELECT COALESCE(" + dimension.keyExpression
                + ", ?) AS key, COUNT(*) AS value\nFROM media_item m\nWHERE " + where
                + "\nGROUP BY key\nORDER BY key = ?, " + tail;
    query.arguments.emplace_back(dimension.unknownKey);
    return store.writer().read([&](DatabaseConnection& db) {
        std::vector<GroupCount> counts;
        SQLite::Statement& statement = db.cachedStatement(query.sql);
        query.bind(statement);
        while (statement.executeStep()) {
            const std::string key = statement.getColumn(0).getString();
            counts.push_back({key, statement.getColumn(1).getDouble(), key == dimension.unknownKey});
        }
        statement.reset();
        return dimension.orderCounts(std::move(counts));
    });
}

} // namespace corvel::test
