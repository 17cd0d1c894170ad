/*
 * Runs a DatabasePool against a real SQLite file to pin down what its callers may rely on:
 * snapshots for readers, rollback, the write sequence, cached statements and migrations. Each test
 * gets a fresh folder and pool from the fixture, whose table t starts with three rows, so the
 * counts expected are 3 plus the inserts that were committed. Work reaches the database as
 * callbacks given to read, write or writeWithoutTransaction.
 */
#include "platform/DatabasePool.h"
#include "platform/DatabaseConnection.h"
#include "platform/DatabaseMigrator.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>

namespace corvel {
namespace {

using test::TemporaryFolder;

class DatabasePoolTest : public ::testing::Test {
protected:
    DatabasePoolTest()
    {
        DatabaseConfiguration configuration;
        configuration.prepareConnection = [this](DatabaseConnection&) { ++m_preparedConnections; };
        m_pool = std::make_unique<DatabasePool>((m_folder / "db.sqlite").string(), configuration);
        m_pool->write([](DatabaseConnection& db) {
            db.execute("CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (1), (2), (3);");
        });
    }

    std::int64_t count()
    {
        return m_pool->read([](DatabaseConnection& db) { return *db.fetchInt("SELECT count(*) FROM t"); });
    }

    // The order of these members matters: they are destroyed from the last up, so the pool goes
    // while the counter its callback uses and the folder of its file still exist.
    TemporaryFolder m_folder;
    std::atomic<int> m_preparedConnections{0};
    std::unique_ptr<DatabasePool> m_pool;
};

TEST_F(DatabasePoolTest, ReadersGoOnWhileTheWriterHoldsALongTransaction)
{
    std::promise<void> inserted;
    std::promise<void> readsDone;
    auto writer = std::async(std::launch::async, [&] {
        m_pool->write([&](DatabaseConnection& db) {
            db.execute("INSERT INTO t VALUES (4)");
            inserted.set_value();
            // Keeps the transaction open, with the insert done but not committed, until all eight
            // reads have answered. Were a reader to wait for the writer, the test would hang.
            readsDone.get_future().wait();
        });
    });
    inserted.get_future().wait();

    std::vector<std::future<std::int64_t>> reads;
    for (int i = 0; i < 8; ++i) {
        reads.push_back(std::async(std::launch::async, [&] { return count(); }));
    }
    for (auto& read : reads) {
        // EXPECT, not ASSERT: leaving the test early would never set readsDone, and the writer's
        // future would block in its destructor.
        EXPECT_EQ(read.get(), 3) << "a reader sees the last committed snapshot";
    }
    readsDone.set_value();
    writer.get();
    EXPECT_EQ(count(), 4);
    EXPECT_LE(m_preparedConnections.load(), 1 + 5) << "one writer and at most five readers";
}

TEST_F(DatabasePoolTest, AWriteThatThrowsRollsBack)
{
    EXPECT_THROW(m_pool->write([](DatabaseConnection& db) {
        db.execute("DELETE FROM t");
        throw std::runtime_error("stop");
    }),
        std::runtime_error);
    EXPECT_EQ(count(), 3);
}

TEST_F(DatabasePoolTest, AReadSeesOneSnapshot)
{
    m_pool->read([&](DatabaseConnection& db) {
        EXPECT_EQ(db.fetchInt("SELECT count(*) FROM t"), 3);
        // Runs on the same thread while the read is still open, so it must commit without waiting
        // for that read. The 9 shows only to the next read; the 10 is refused, as the connection
        // of a read cannot write.
        m_pool->write([](DatabaseConnection& w) { w.execute("INSERT INTO t VALUES (9)"); });
        EXPECT_EQ(db.fetchInt("SELECT count(*) FROM t"), 3);
        EXPECT_THROW(db.execute("INSERT INTO t VALUES (10)"), SQLite::Exception);
    });
    EXPECT_EQ(count(), 4);
}

TEST_F(DatabasePoolTest, TheWriteSequenceMarksEveryWriteAccessOpenAndClosed)
{
    const std::uint64_t start = m_pool->writeSequence();
    EXPECT_EQ(start % 2, 0U);
    count();
    EXPECT_EQ(m_pool->writeSequence(), start) << "reads leave it alone";
    m_pool->write([&](DatabaseConnection&) { EXPECT_EQ(m_pool->writeSequence(), start + 1); });
    m_pool->writeWithoutTransaction([&](DatabaseConnection&) { EXPECT_EQ(m_pool->writeSequence() % 2, 1U); });
    EXPECT_THROW(m_pool->write([](DatabaseConnection&) { throw std::runtime_error("stop"); }), std::runtime_error);
    // Each access adds one on opening and one on closing, so odd means open: the three take start
    // to +1 and +2, +3 and +4, and, for the one that throws, +5 and +6.
    EXPECT_EQ(m_pool->writeSequence(), start + 6) << "a write that throws closes too";
}

TEST_F(DatabasePoolTest, WriteWithoutTransactionManagesItsOwn)
{
    m_pool->writeWithoutTransaction([](DatabaseConnection& db) {
        EXPECT_FALSE(db.isInsideTransaction());
        db.inTransaction([&] { db.execute("INSERT INTO t VALUES (5)"); });
        // The 5 is committed already, so the throw takes back the 6 alone and 3 + 1 = 4 rows
        // remain.
        EXPECT_THROW(db.inTransaction([&] {
            EXPECT_TRUE(db.isInsideTransaction());
            db.execute("INSERT INTO t VALUES (6)");
            throw std::runtime_error("stop");
        }),
            std::runtime_error);
        EXPECT_FALSE(db.isInsideTransaction());
    });
    EXPECT_EQ(count(), 4);
}

TEST_F(DatabasePoolTest, CachedStatementsAreReusedAndReset)
{
    m_pool->read([](DatabaseConnection& db) {
        SQLite::Statement& first = db.statement("SELECT v FROM t WHERE v >= ? ORDER BY v", std::int64_t{2});
        ASSERT_TRUE(first.executeStep());
        SQLite::Statement& second = db.statement("SELECT v FROM t WHERE v >= ? ORDER BY v", std::int64_t{3});
        // The same SQL text gives the same statement object, now bound to 3 in place of 2, so
        // `first` no longer stands for its own query.
        EXPECT_EQ(&first, &second);
        ASSERT_TRUE(second.executeStep());
        EXPECT_EQ(second.getColumn(0).getInt64(), 3);
    });
}

TEST_F(DatabasePoolTest, TextsWithNulBytesStayWhole)
{
    // The length is given because construction from the bare literal would stop at the leading NUL
    // and yield an empty text: 1 + 5 characters make 6.
    const std::string key("\0split", 6);
    const auto back = m_pool->write([&](DatabaseConnection& db) {
        db.execute("CREATE TABLE s (v TEXT)");
        db.run("INSERT INTO s VALUES (?)", key);
        return db.fetchText("SELECT v FROM s");
    });
    EXPECT_EQ(back, key);
}

TEST_F(DatabasePoolTest, MigratorRunsEachMigrationOnceInOrder)
{
    std::vector<std::string> ran;
    DatabaseMigrator migrator;
    migrator.registerMigration("a", [&](DatabaseConnection& db) {
        ran.push_back("a");
        db.execute("CREATE TABLE a (x)");
    });
    migrator.registerMigration("b", [&](DatabaseConnection&) { ran.push_back("b"); });
    migrator.migrate(*m_pool);
    migrator.migrate(*m_pool);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));

    DatabaseMigrator failing;
    failing.registerMigration("a", [](DatabaseConnection&) {});
    failing.registerMigration("c", [](DatabaseConnection& db) {
        db.execute("CREATE TABLE c (x)");
        throw std::runtime_error("broken");
    });
    EXPECT_THROW(failing.migrate(*m_pool), std::runtime_error);
    m_pool->read([&](DatabaseConnection& db) {
        EXPECT_FALSE(db.tableExists("c")) << "a failed migration is rolled back";
        EXPECT_EQ(DatabaseMigrator::appliedIdentifiers(db), (std::vector<std::string>{"a", "b"}));
        // b is applied in the database but not registered with this migrator; a is both, so it is
        // not listed.
        EXPECT_EQ(failing.unknownIdentifiers(db), (std::vector<std::string>{"b"}));
    });
}

} // namespace
} // namespace corvel
