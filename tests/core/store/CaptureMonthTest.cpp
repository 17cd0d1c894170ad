/*
 * Checks that the two ways to derive a month from a date text, a C++ function and an SQL
 * expression, give the same answer. Both run over one table of cases, so a changed rule has to be
 * made in both places. The last test holds the one input on which they are known to part.
 */
#include "store/CaptureMonth.h"
#include "platform/DatabaseConnection.h"
#include "store/MediaStore.h"

#include <gtest/gtest.h>

namespace corvel {
namespace {

struct MonthCase {
    const char* date;
    std::optional<std::string> month;
};

// A readable year with an unusable month falls back to January: 13, 00 and the single digit in
// 2024-5-1 all give 2024-01. Years before 1975 and texts without four leading digits give no
// month.
const MonthCase monthCases[] = {
    {"2024:05:17 10:00:00", "2024-05"},
    {"2024-05-17T10:00:00", "2024-05"},
    {"2024-12-01", "2024-12"},
    {"1975-01-01", "1975-01"},
    {"1974-12-31", std::nullopt},
    {"2024", "2024-01"},
    {"2024-5-1", "2024-01"},
    {"2024-13-01", "2024-01"},
    {"2024-00-01", "2024-01"},
    {"2024-19-01", "2024-01"},
    {"abcd-05", std::nullopt},
    {"", std::nullopt},
    {"202", std::nullopt},
};

TEST(CaptureMonth, InProcessTwin)
{
    for (const MonthCase& c : monthCases) {
        EXPECT_EQ(captureMonth(std::optional<std::string>(c.date)), c.month) << c.date;
    }
    EXPECT_EQ(captureMonth(std::optional<std::string>()), std::nullopt);
}

TEST(CaptureMonth, SqlExpressionAgreesWithTwin)
{
    auto store = MediaStore::openInMemory();
    const std::string sql = "SELECT " + MediaStore::captureMonthExpression("?1");
    store->writer().read([&](DatabaseConnection& db) {
        for (const MonthCase& c : monthCases) {
            EXPECT_EQ(db.fetchText(sql, std::string(c.date)), c.month) << c.date;
        }
        EXPECT_EQ(db.fetchText(sql, nullptr), std::nullopt);
    });
}

TEST(CaptureMonth, NonAsciiSeparatorDiffersOnlyWhereDocumented)
{
    // The SQL form counts characters, the twin bytes: a two-byte separator moves the month.
    const std::string date = "2024\xC2\xB7"
                             "05-01";
    // The twin looks for the month at bytes 5 and 6, where it finds the second byte of the
    // separator and a 0, so it falls back to January.
    EXPECT_EQ(captureMonth(std::optional<std::string>(date)), "2024-01");
    auto store = MediaStore::openInMemory();
    const auto month = store->writer().read([&](DatabaseConnection& db) {
        return db.fetchText("SELECT " + MediaStore::captureMonthExpression("?1"), date);
    });
    EXPECT_EQ(month, "2024-05");
}

} // namespace
} // namespace corvel
