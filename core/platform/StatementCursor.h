#pragma once

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>

namespace corvel {

/// Steps a prepared statement and resets it on every way out, whether the rows ran out, the caller
/// stopped early or a step or the caller's reading threw, so a cached statement is ready for its
/// next use and holds no read lock meanwhile.
class StatementCursor {
public:
    explicit StatementCursor(SQLite::Statement& statement) noexcept : m_statement(statement) { }
    StatementCursor(const StatementCursor&) = delete;
    StatementCursor& operator=(const StatementCursor&) = delete;
    // A failed step leaves its error on the statement; the error is already on its way, so the
    // reset does not report it again.
    ~StatementCursor() { m_statement.tryReset(); }

    /// Steps once: true while a row is ready, false at the end; throws on an error.
    bool next() { return m_statement.executeStep(); }

    /// The current row's column (0-based).
    SQLite::Column column(int index) const { return m_statement.getColumn(index); }
    SQLite::Column column(const char* name) const { return m_statement.getColumn(name); }

    SQLite::Statement& statement() const noexcept { return m_statement; }

private:
    SQLite::Statement& m_statement;
};

} // namespace corvel
