/*
 * Kills a real import process in the middle of its work and checks that the store it wrote to
 * still opens whole. The test first imports a finished source of 50 items, then starts a child
 * that imports into the same file and counts the committed items through a read-only connection.
 * Once enough are visible it kills the child, opens the store again and removes the unfinished
 * source.
 */
#include "SyntheticSource.h"
#include "platform/DatabaseConnection.h"
#include "store/MediaStore.h"
#include "support/FileWatch.h"
#include "support/TemporaryFolder.h"

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corvel {
namespace {

using namespace std::chrono_literals;
using test::TemporaryFolder;

// The helper executable is built beside this test executable.
std::filesystem::path childBinary()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "KilledImportChild";
}

pid_t startChild(const std::string& storePath)
{
    // Built before the fork, since a child forked from a process with several threads may only
    // make async-signal-safe calls until it runs another program.
    const std::string binary = childBinary().string();
    const pid_t child = ::fork();
    if (child != 0) {
        return child;
    }
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::execl(binary.c_str(), binary.c_str(), storePath.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
}

TEST(KilledImport, StoreOpensCleanAndDropsTheUnfinishedSource)
{
    TemporaryFolder folder;
    const std::string path = (folder / "library.sqlite").string();
    {
        auto store = MediaStore::open(path);
        SyntheticSource finished(1, 50, "finished");
        store->importSource(finished);
    }

    // Every commit of the child writes to the store's files: the count is read again after each.
    test::FileWatch writes(folder.path(), IN_MODIFY);
    const pid_t child = startChild(path);
    ASSERT_GT(child, 0);
    std::int64_t seen = 0;
    {
        DatabaseConnection peek(path, SQLite::OPEN_READONLY);
        // Read as the child writes: ride out its commits as the store's own connections do.
        sqlite3_busy_timeout(peek.handle(), 5000);
        const auto deadline = std::chrono::steady_clock::now() + 120s;
        // The 50 finished items are there from the start, so passing 2050 proves that the child
        // has committed more than 2000 of its own.
        while (seen <= 50 + 2000) {
            // Rounded up, so that a last fraction of a millisecond does not become zero and end
            // the wait early.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left <= 0ms || !writes.next(left)) {
                break;
            }
            seen = peek.fetchInt("SELECT COUNT(*) FROM media_item").value_or(0);
        }
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own with status " << status;
    // Checked only after the kill and the wait, so that a timeout does not leave the child
    // running.
    ASSERT_GT(seen, 50 + 2000) << "the child committed no step in time";

    auto store = MediaStore::open(path);
    store->writer().read([](DatabaseConnection& db) { EXPECT_EQ(db.fetchText("PRAGMA integrity_check"), "ok"); });
    const auto sources = store->sources();
    ASSERT_EQ(sources.size(), 2U);
    EXPECT_TRUE(sources[0].importedAt);
    EXPECT_FALSE(sources[1].importedAt);
    // The child may commit more between the last count and the kill, hence no exact number.
    EXPECT_GE(store->totalItemCount(), seen) << "what the import committed is kept until the clean-up";

    EXPECT_EQ(store->removeUnfinishedSources(), 1);
    EXPECT_EQ(store->sources().size(), 1U);
    EXPECT_EQ(store->totalItemCount(), 50);
}

} // namespace
} // namespace corvel
