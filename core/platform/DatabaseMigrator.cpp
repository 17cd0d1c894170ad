/*
 * Brings a database up to date by running the registered migrations it has not recorded yet. The
 * bookkeeping table links the methods: migrate adds a row per finished migration, and
 * appliedIdentifiers reads the rows back for both migrate and unknownIdentifiers.
 */
#include "platform/DatabaseMigrator.h"

#include "platform/DatabaseConnection.h"
#include "platform/DatabaseWriter.h"
#include "platform/StatementCursor.h"

#include <algorithm>

namespace corvel {

namespace {

const std::string createBookkeeping = std::string("CREATE TABLE IF NOT EXISTS ") + DatabaseMigrator::bookkeepingTable
                                      + " (identifier TEXT NOT NULL PRIMARY KEY)";

} // namespace

void DatabaseMigrator::registerMigration(std::string identifier, Migration migration)
{
    m_migrations.push_back({std::move(identifier), std::move(migration)});
}

void DatabaseMigrator::migrate(DatabaseWriter& writer) const
{
    // Each step below begins its own transaction, which SQLite refuses inside an open one.
    writer.barrierWriteWithoutTransaction([&](DatabaseConnection& db) {
        db.inTransaction([&] { db.execute(createBookkeeping); });
        // Read once before the loop, so identifiers must be unique: a duplicate pending in the
        // same run would execute again, then fail on the primary key.
        const std::vector<std::string> applied = appliedIdentifiers(db);
        for (const Entry& entry : m_migrations) {
            if (std::find(applied.begin(), applied.end(), entry.identifier) != applied.end()) {
                continue;
            }
            // The schema change and its record commit together. If a migration throws, earlier
            // ones stay applied and the next run resumes at the failed one.
            db.inTransaction([&] {
                entry.migration(db);
                db.run(std::string("INSERT INTO ") + bookkeepingTable + " (identifier) VALUES (?)", entry.identifier);
            });
        }
    });
}

std::vector<std::string> DatabaseMigrator::appliedIdentifiers(DatabaseConnection& db)
{
    std::vector<std::string> identifiers;
    // A database never migrated has no such table and yields an empty list.
    if (!db.tableExists(bookkeepingTable)) {
        return identifiers;
    }
    StatementCursor rows(
        db.cachedStatement(std::string("SELECT identifier FROM ") + bookkeepingTable + " ORDER BY rowid"));
    while (rows.next()) {
        identifiers.push_back(columnText(rows.column(0)));
    }
    return identifiers;
}

std::vector<std::string> DatabaseMigrator::unknownIdentifiers(DatabaseConnection& db) const
{
    std::vector<std::string> unknown;
    for (const std::string& identifier : appliedIdentifiers(db)) {
        const bool known = std::any_of(m_migrations.begin(), m_migrations.end(),
            [&](const Entry& entry) { return entry.identifier == identifier; });
        if (!known) {
            unknown.push_back(identifier);
        }
    }
    return unknown;
}

} // namespace corvel
