#pragma once

#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace corvel {

class DatabaseConnection;

/// A prepared statement on a connection's raw handle, for loops that read millions of rows and
/// cannot afford a wrapper object per column. Finalised when it goes; errors are the database
/// layer's `SQLite::Exception`.
class RawStatement {
public:
    RawStatement(DatabaseConnection& db, const std::string& sql);
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;
    ~RawStatement();

    sqlite3_stmt* get() const noexcept { return m_statement; }

    /// Steps once: true while a row is ready, false at the end; throws on an error.
    bool step();
    /// Readies the statement for another run with new bindings.
    void reset();

    /// The text in `column` of the row `row` stands on, every byte of it.
    static std::string text(sqlite3_stmt* row, int column);

private:
    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
};

} // namespace corvel
