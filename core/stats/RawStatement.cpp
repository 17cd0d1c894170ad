/*
 * Wraps one SQLite statement from preparation to finalising: bind through `get`, call `step` until
 * it returns false, then `reset` before the next bindings.
 */
#include "stats/RawStatement.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include "platform/DatabaseConnection.h"

namespace corvel {

RawStatement::RawStatement(DatabaseConnection& db, const std::string& sql) : m_db(db.handle())
{
    const int result = sqlite3_prepare_v3(m_db, sql.data(), static_cast<int>(sql.size()), 0, &m_statement, nullptr);
    if (result != SQLITE_OK) {
        // A constructor that throws gets no destructor call, so the statement is released here;
        // finalising null does nothing.
        sqlite3_finalize(m_statement);
        throw SQLite::Exception(m_db, result);
    }
}

std::string RawStatement::text(sqlite3_stmt* row, int column)
{
    // The text call comes first because it may convert the value, and the byte count must be that
    // of the converted text.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(row, column)));
}

RawStatement::~RawStatement()
{
    sqlite3_finalize(m_statement);
}

bool RawStatement::step()
{
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW) {
        return true;
    }
    if (result == SQLITE_DONE) {
        return false;
    }
    throw SQLite::Exception(m_db, result);
}

void RawStatement::reset()
{
    sqlite3_reset(m_statement);
    // A reset alone keeps the old bindings, including pointers to buffers that may be gone by the
    // next run.
    sqlite3_clear_bindings(m_statement);
}

} // namespace corvel
