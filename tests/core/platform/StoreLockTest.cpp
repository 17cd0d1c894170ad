/*
 * Checks that a lock file has one holder at a time, within a process and between processes, and
 * that a file which cannot be opened raises an error instead of looking like a held lock. A
 * refused attempt gives an empty result; a held lock ends by release() or by destruction, after
 * which the path can be locked again. Where a test needs an order of events, it takes it from file
 * events and pipes, not from sleeps.
 */
#include "platform/StoreLock.h"
#include "support/FileWatch.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corvel {
namespace {

using namespace std::chrono_literals;
using test::TemporaryFolder;

// F_GETFD only reads the descriptor's flags, so asking changes nothing, and it fails on a number
// that is not open.
bool isOpen(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1;
}

TEST(StoreLock, ASecondLockOfTheSameProcessIsRefused)
{
    TemporaryFolder folder;
    const auto path = folder / "library.sqlite.lock";
    auto first = StoreLock::tryAcquire(path);
    ASSERT_TRUE(first);
    EXPECT_FALSE(StoreLock::tryAcquire(path));
    EXPECT_FALSE(StoreLock::acquire(path, 0s, 25ms)) << "a zero timeout still tries once";

    first.reset();
    // The lock taken here is a temporary, gone at the end of the statement. The file itself stays
    // behind, empty: file_size would throw if it were missing.
    EXPECT_TRUE(StoreLock::tryAcquire(path));
    EXPECT_EQ(std::filesystem::file_size(path), 0U);
}

TEST(StoreLock, ReleaseClosesOnce)
{
    TemporaryFolder folder;
    auto lock = StoreLock::tryAcquire(folder / "lock");
    ASSERT_TRUE(lock);
    const int fd = lock->descriptor();
    lock->release();
    EXPECT_EQ(lock->descriptor(), -1);
    EXPECT_FALSE(isOpen(fd));
    // The descriptor number is free again: a file opened now may get it and must stay open.
    const int reused = ::open(folder.path().c_str(), O_RDONLY | O_CLOEXEC);
    // Neither a second release nor the destructor may close the old number again, as that would
    // shut the unrelated file.
    lock->release();
    lock.reset();
    EXPECT_TRUE(isOpen(reused));
    ::close(reused);
}

TEST(StoreLock, AcquireWaitsForARelease)
{
    TemporaryFolder folder;
    const auto path = folder / "lock";
    auto held = StoreLock::tryAcquire(path);
    ASSERT_TRUE(held);
    // A refused attempt closes the file again: the release comes after the first one.
    test::FileWatch closes(path, IN_CLOSE);
    bool refused = false;
    std::thread releaser([&] {
        // The flag is written on this thread and read only after join(), so it needs no atomic.
        refused = closes.next(10s);
        held->release();
    });
    auto taken = StoreLock::acquire(path, 20s, 5ms);
    releaser.join();
    EXPECT_TRUE(refused);
    EXPECT_TRUE(taken);
}

TEST(StoreLock, AnUnusableFileIsAnErrorNotAHeldLock)
{
    TemporaryFolder folder;
    std::filesystem::create_directory(folder / "dir");
    struct Case {
        const char* name;
        std::filesystem::path path;
    };
    const Case cases[] = {
        {"missing folder", folder / "missing" / "lock"},
        {"a folder in the way", folder / "dir"},
    };
    for (const Case& c : cases) {
        try {
            StoreLock::acquire(c.path, 1s, 10ms);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const StoreLockError& error) {
            EXPECT_EQ(error.cause(), StoreLockError::Cause::cannotOpen) << c.name;
            EXPECT_NE(error.error(), 0) << c.name;
        }
    }
}

// Several processes try at the same moment; exactly one may hold the lock. Every child keeps what
// it got until all of them have tried, however slowly each one runs.
TEST(StoreLock, ExactlyOneOfRacingProcessesHoldsIt)
{
    constexpr int racers = 6;
    TemporaryFolder folder;
    const auto path = folder / "library.sqlite.lock";
    // These pipes order the race: end of file on start lets the children go, a byte on tried
    // reports an attempt, and end of file on finish lets them leave. End of file comes only once
    // every copy of the write end is closed, so each child first closes the copies of start and
    // finish it inherited.
    int start[2];
    int tried[2];
    int finish[2];
    ASSERT_EQ(::pipe(start), 0);
    ASSERT_EQ(::pipe(tried), 0);
    ASSERT_EQ(::pipe(finish), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < racers; ++i) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(start[1]);
            ::close(tried[0]);
            ::close(finish[1]);
            char byte = 0;
            (void)::read(start[0], &byte, 1);
            // The exit code carries the outcome to the parent: 10 holds the lock, 20 was refused,
            // 30 threw.
            int status = 30;
            try {
                auto lock = StoreLock::tryAcquire(path);
                status = lock ? 10 : 20;
                (void)::write(tried[1], &byte, 1);
                (void)::read(finish[0], &byte, 1);
            } catch (...) {
                (void)::write(tried[1], &byte, 1);
            }
            ::_exit(status);
        }
        children.push_back(child);
    }
    ::close(start[0]);
    ::close(tried[1]);
    ::close(finish[0]);
    ::close(start[1]); // end of file on the pipe: every child starts now
    char byte = 0;
    int reports = 0;
    // A child whose attempt threw reports too, so this count says who has tried, not who got the
    // lock.
    while (reports < racers && ::read(tried[0], &byte, 1) == 1) {
        ++reports;
    }
    ::close(tried[0]);
    ::close(finish[1]); // every child has tried: they may let go
    EXPECT_EQ(reports, racers);
    int holders = 0;
    int refused = 0;
    for (const pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        holders += WEXITSTATUS(status) == 10;
        refused += WEXITSTATUS(status) == 20;
    }
    EXPECT_EQ(holders, 1);
    EXPECT_EQ(refused, racers - 1);
}

} // namespace
} // namespace corvel
