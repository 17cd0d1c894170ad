#include "platform/DatabaseConnection.h"

#include <sqlite3.h>

namespace corvel {

namespace {

// Set before SQLite opens its first connection in the process. SQLite keeps memory statistics under
// one process-wide mutex taken on every allocation, which makes reads that run at once on several
// connections wait for each other; nothing here reads those statistics. Where SQLite was already
// started by someone else the setting is refused, and only that speed-up is lost.
const std::string& configuredFirst(const std::string& path)
{
    static const int configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    static_cast<void>(configured);
    return path;
}

} // namespace

DatabaseConnection::DatabaseConnection(const std::string& path, int openFlags)
    : m_path(configuredFirst(path))
    , m_database(path, openFlags)
{ }

DatabaseConnection::~DatabaseConnection()
{
    // Statements must be finalised before the connection closes.
    m_statements.clear();
}

sqlite3* DatabaseConnection::handle() const noexcept
{
    return m_database.getHandle();
}

void DatabaseConnection::execute(std::string_view sql)
{
    m_database.exec(std::string(sql));
}

SQLite::Statement& DatabaseConnection::cachedStatement(const std::string& sql)
{
    auto found = m_statements.find(sql);
    if (found == m_statements.end()) {
        found = m_statements.emplace(sql, std::make_unique<SQLite::Statement>(m_database, sql)).first;
        return *found->second;
    }
    SQLite::Statement& stmt = *found->second;
    // A statement whose last step failed would report that old error again from a plain reset.
    stmt.tryReset();
    stmt.clearBindings();
    return stmt;
}

bool DatabaseConnection::isInsideTransaction() const noexcept
{
    return sqlite3_get_autocommit(handle()) == 0;
}

std::int64_t DatabaseConnection::lastInsertRowId() const noexcept
{
    return sqlite3_last_insert_rowid(handle());
}

int DatabaseConnection::changes() const noexcept
{
    return sqlite3_changes(handle());
}

void DatabaseConnection::rollbackQuietly() noexcept
{
    if (isInsideTransaction()) {
        sqlite3_exec(handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void DatabaseConnection::writeBackLog()
{
    const int result = sqlite3_wal_checkpoint_v2(handle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (result != SQLITE_OK) {
        throw SQLite::Exception(handle(), result);
    }
}

bool DatabaseConnection::tableExists(const std::string& table)
{
    return fetchInt("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", table).has_value();
}

std::vector<std::string> DatabaseConnection::columnNames(const std::string& table)
{
    StatementCursor rows(statement("SELECT name FROM pragma_table_info(?) ORDER BY cid", table));
    std::vector<std::string> names;
    while (rows.next()) {
        names.push_back(columnText(rows.column(0)));
    }
    return names;
}

} // namespace corvel
