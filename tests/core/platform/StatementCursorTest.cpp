/*
 * Checks that a cursor leaves its prepared statement reset however the walk over its rows ends,
 * and that the column readers tell a null from a value. The first test builds a fresh database for
 * each way out, lets the cursor go out of scope and then asks SQLite itself whether a statement is
 * still mid-step. The second reads one row of literal values through the readers.
 */
#include "platform/StatementCursor.h"
#include "platform/DatabaseConnection.h"

#include <SQLiteCpp/Exception.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <stdexcept>

namespace corvel {
namespace {

bool anyStatementBusy(DatabaseConnection& db)
{
    // A null statement asks SQLite for the first prepared one of the connection, so the walk needs
    // no cursor to start from.
    for (sqlite3_stmt* stmt = sqlite3_next_stmt(db.handle(), nullptr); stmt != nullptr;
         stmt = sqlite3_next_stmt(db.handle(), stmt)) {
        if (sqlite3_stmt_busy(stmt) != 0) {
            return true;
        }
    }
    return false;
}

// The second row's value overflows, so its step fails.
const std::string rows = "SELECT CASE WHEN v = 2 THEN abs(-9223372036854775807 - 1) ELSE v END FROM t";

struct WayOut {
    const char* name;
    std::function<void(StatementCursor&)> walk;
};

TEST(StatementCursor, LeavesTheStatementResetOnEveryWayOut)
{
    const WayOut ways[] = {
        {"stopped after the first row", [](StatementCursor& cursor) { cursor.next(); }},
        {"the reader threw",
            [](StatementCursor& cursor) {
                cursor.next();
                throw std::runtime_error("reader");
            }},
        {"a step failed",
            [](StatementCursor& cursor) {
                // Row 1 gives 1 and row 2 throws from next(), so the exception ends this loop and
                // row 3 is not reached.
                while (cursor.next()) { }
            }},
    };
    for (const WayOut& way : ways) {
        DatabaseConnection db(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.execute("CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (1), (2), (3);");
        try {
            // The cursor is destroyed before the checks below, also while an exception unwinds.
            StatementCursor cursor(db.statement(rows));
            way.walk(cursor);
        } catch (const std::exception&) { }
        EXPECT_FALSE(anyStatementBusy(db)) << way.name;
        // The connection can change its schema, which a statement left mid-step would forbid.
        EXPECT_NO_THROW(db.execute("DROP TABLE t")) << way.name;
    }
}

TEST(StatementCursor, ColumnReadersKeepNullsAndWholeTexts)
{
    DatabaseConnection db(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    StatementCursor cursor(db.statement("SELECT NULL, 'a' || char(0) || 'b', 2.5, 7, 0"));
    ASSERT_TRUE(cursor.next());
    EXPECT_EQ(optionalText(cursor.column(0)), std::nullopt);
    EXPECT_EQ(optionalReal(cursor.column(0)), std::nullopt);
    EXPECT_EQ(optionalInteger(cursor.column(0)), std::nullopt);
    EXPECT_EQ(optionalFlag(cursor.column(0)), std::nullopt);
    // The length 3 keeps the text past its zero byte; without it the expected string would be just
    // "a".
    EXPECT_EQ(optionalText(cursor.column(1)), std::string("a\0b", 3));
    EXPECT_EQ(optionalReal(cursor.column(2)), 2.5);
    EXPECT_EQ(optionalInteger(cursor.column(3)), 7);
    EXPECT_EQ(optionalFlag(cursor.column(4)), false);
}

} // namespace
} // namespace corvel
