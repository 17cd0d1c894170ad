#pragma once

#include <functional>
#include <string>
#include <vector>

namespace corvel {

class DatabaseConnection;
class DatabaseWriter;

/// Named schema migrations, run once each in registration order. Applied identifiers are recorded
/// in a bookkeeping table of the same database.
class DatabaseMigrator {
public:
    using Migration = std::function<void(DatabaseConnection&)>;

    static constexpr const char* bookkeepingTable = "corvel_migration";

    void registerMigration(std::string identifier, Migration migration);

    /// Runs every migration not yet applied, each in its own transaction, as a barrier write.
    void migrate(DatabaseWriter& writer) const;

    /// The identifiers recorded as applied, in the order they were recorded.
    static std::vector<std::string> appliedIdentifiers(DatabaseConnection& db);

    /// Applied identifiers that this migrator does not know: the file was migrated by a newer build.
    std::vector<std::string> unknownIdentifiers(DatabaseConnection& db) const;

private:
    struct Entry {
        std::string identifier;
        Migration migration;
    };
    std::vector<Entry> m_migrations;
};

} // namespace corvel
