#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/StatementBinding.h"
#include "platform/StatementCursor.h"

struct sqlite3;

namespace corvel {

/// One SQLite connection with a cache of prepared statements. A connection is used by one thread at
/// a time; the pool and the queue hand it out inside an access and never share it otherwise.
/// Errors are the SQLite wrapper's `SQLite::Exception`, which carries the result code.
class DatabaseConnection {
public:
    DatabaseConnection(const std::string& path, int openFlags);
    DatabaseConnection(const DatabaseConnection&) = delete;
    DatabaseConnection& operator=(const DatabaseConnection&) = delete;
    ~DatabaseConnection();

    /// The raw handle, for custom functions and anything the wrapper does not cover.
    sqlite3* handle() const noexcept;
    const std::string& path() const noexcept { return m_path; }

    /// Runs a script of one or more statements without arguments.
    void execute(std::string_view sql);

    /// The connection's one prepared statement for this SQL text, reset and with no bindings.
    SQLite::Statement& cachedStatement(const std::string& sql);

    /// The cached statement for `sql` with `args` bound to its positional parameters.
    template <typename... Args> SQLite::Statement& statement(const std::string& sql, const Args&... args)
    {
        SQLite::Statement& stmt = cachedStatement(sql);
        bindArguments(stmt, args...);
        return stmt;
    }

    /// Runs one statement to completion; returns the number of rows it changed.
    template <typename... Args> int run(const std::string& sql, const Args&... args)
    {
        StatementCursor rows(statement(sql, args...));
        while (rows.next()) { }
        return changes();
    }

    /// The first column of the first row as an integer; absent when there is no row or it is NULL.
    template <typename... Args> std::optional<std::int64_t> fetchInt(const std::string& sql, const Args&... args)
    {
        StatementCursor rows(statement(sql, args...));
        return rows.next() ? optionalInteger(rows.column(0)) : std::nullopt;
    }

    /// The first column of the first row as text; absent when there is no row or it is NULL.
    template <typename... Args> std::optional<std::string> fetchText(const std::string& sql, const Args&... args)
    {
        StatementCursor rows(statement(sql, args...));
        return rows.next() ? optionalText(rows.column(0)) : std::nullopt;
    }

    bool isInsideTransaction() const noexcept;
    std::int64_t lastInsertRowId() const noexcept;
    int changes() const noexcept;

    /// Runs `body` in a transaction begun immediate: committed when it returns, rolled back when it
    /// throws (the exception then goes on unchanged).
    template <typename Body> decltype(auto) inTransaction(Body&& body)
    {
        execute("BEGIN IMMEDIATE");
        try {
            if constexpr (std::is_void_v<decltype(body())>) {
                body();
                execute("COMMIT");
            } else {
                decltype(auto) result = body();
                execute("COMMIT");
                return result;
            }
        } catch (...) {
            rollbackQuietly();
            throw;
        }
    }

    /// Rolls back an open transaction, if any, swallowing errors: used on ways out that already
    /// carry an error of their own.
    void rollbackQuietly() noexcept;

    /// Writes the write-ahead log back into the database file and empties it. Throws while another
    /// connection still reads from the log, once the busy timeout has passed.
    void writeBackLog();

    bool tableExists(const std::string& table);
    std::vector<std::string> columnNames(const std::string& table);

private:
    std::string m_path;
    SQLite::Database m_database;
    std::unordered_map<std::string, std::unique_ptr<SQLite::Statement>> m_statements;
};

} // namespace corvel
