#include "platform/SingleInstance.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corvel {
namespace {

using namespace std::chrono_literals;
using SingleInstance::Decision;
using SingleInstance::LaunchTime;
using SingleInstance::Process;
using SingleInstance::Stay;
using SingleInstance::Yield;

// 2001-01-01T00:00:00Z, the zero of the text form.
const LaunchTime reference = LaunchTime(std::chrono::seconds(978307200));

/// A child that waits until it is killed, and dies with the test should the test end early; -1 when
/// none could be made.
pid_t waitingChild()
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::pause();
        ::_exit(0);
    }
    return child;
}

Process at(std::int32_t pid, std::chrono::nanoseconds sinceReference)
{
    return {pid, reference + std::chrono::duration_cast<LaunchTime::duration>(sinceReference)};
}

TEST(SingleInstance, Decide)
{
    const Process me = at(100, 10s);
    struct Case {
        const char* name;
        std::vector<Process> running;
        Decision decision;
    };
    const Case cases[] = {
        {"alone", {}, Stay{}},
        {"only newer copies", {at(50, 11s), at(200, 12s)}, Stay{}},
        {"half a microsecond earlier, larger id", {at(200, 10s - 500ns)}, Stay{}},
        {"half a microsecond earlier, smaller id", {at(50, 10s - 500ns)}, Yield{50}},
        {"unknown launch, smaller id", {Process{50, std::nullopt}}, Yield{50}},
        {"unknown launch, larger id", {Process{200, std::nullopt}}, Stay{}},
        {"two older: the first launched", {at(300, 5s), at(400, 2s)}, Yield{400}},
        {"two older within a microsecond: the smaller id", {at(400, 2s), at(300, 2s + 300ns)}, Yield{300}},
        {"equals keep list order", {at(70, 2s), Process{70, std::nullopt}}, Yield{70}},
        {"own id ignored", {at(100, 1s)}, Stay{}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SingleInstance::decide(me, c.running), c.decision) << c.name;
    }
}

TEST(SingleInstance, TextForm)
{
    EXPECT_EQ((Process{42, std::nullopt}).text(), "pid 42 launched ?");
    EXPECT_EQ(at(42, 1500ms).text(), "pid 42 launched 1.5");
    EXPECT_NE((Process{42, std::nullopt}), at(42, 0s));
    EXPECT_NE((Process{42, std::nullopt}).hashValue(), at(42, 0s).hashValue());
}

TEST(SingleInstance, LaunchDateOfThisProcessAndOfNone)
{
    const auto mine = SingleInstance::launchDate(static_cast<std::int32_t>(::getpid()));
    ASSERT_TRUE(mine);
    const auto now = std::chrono::system_clock::now();
    EXPECT_LE(*mine, now + 2s);
    EXPECT_GE(*mine, now - 1h);
    EXPECT_FALSE(SingleInstance::launchDate(0));
    EXPECT_FALSE(SingleInstance::launchDate(std::numeric_limits<std::int32_t>::max()));
}

// A forked child runs this same executable as this user: it is a running copy until it becomes a
// zombie, even before it is reaped.
TEST(SingleInstance, OtherRunningCopiesSeeAForkedChildUntilItDies)
{
    const pid_t child = waitingChild();
    ASSERT_GE(child, 0);
    const auto contains = [&](const std::vector<Process>& list) {
        for (const Process& p : list) {
            if (p.pid == child) {
                return p.launched.has_value();
            }
        }
        return false;
    };
    const bool seenAlive = contains(SingleInstance::otherRunningCopies());
    const bool selfListed = [] {
        for (const Process& p : SingleInstance::otherRunningCopies()) {
            if (p.pid == ::getpid()) {
                return true;
            }
        }
        return false;
    }();
    ::kill(child, SIGKILL);
    siginfo_t info{};
    ::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT);
    const bool seenAsZombie = contains(SingleInstance::otherRunningCopies());
    ::waitpid(child, nullptr, 0);

    EXPECT_TRUE(seenAlive);
    EXPECT_FALSE(selfListed);
    EXPECT_FALSE(seenAsZombie);
    EXPECT_EQ(SingleInstance::decide(SingleInstance::currentProcess(), {}), Decision(Stay{}));
}

// A copy waited for is known by its id and its start: a later process given the id is not taken
// for it, and it counts as ended once it dies, before it is reaped.
TEST(SingleInstance, ASightingEndsWithItsProcessNotWithItsId)
{
    const pid_t child = waitingChild();
    ASSERT_GE(child, 0);
    const auto seen = SingleInstance::Sighting::of(child);
    ASSERT_TRUE(seen.start.has_value());
    ASSERT_GT(*seen.start, 0U);
    // What a copy that waits saw of the process that had the id before this child.
    const SingleInstance::Sighting earlierHolder{child, *seen.start - 1};
    const bool seenAlive = !seen.hasEnded();
    const bool earlierHolderEnded = earlierHolder.hasEnded();
    ::kill(child, SIGKILL);
    siginfo_t info{};
    ::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT);
    const bool endedAsZombie = seen.hasEnded();
    ::waitpid(child, nullptr, 0);

    EXPECT_TRUE(seenAlive);
    EXPECT_TRUE(earlierHolderEnded);
    EXPECT_TRUE(endedAsZombie);
    EXPECT_TRUE(seen.hasEnded());
    EXPECT_TRUE(SingleInstance::Sighting::of(child).hasEnded());
}

// A process that ends while its details are read has none: a copy that watches another end, as a
// new copy waits for a quitting one, must not fail at the moment the other one goes.
TEST(SingleInstance, AProcessThatEndsWhileItIsReadHasNoStart)
{
    std::atomic<pid_t> watched{0};
    std::atomic<bool> done{false};
    std::thread watcher([&] {
        while (!done) {
            if (const pid_t pid = watched; pid > 0) {
                SingleInstance::startTicks(pid);
            }
        }
    });
    bool seenAlive = true;
    bool seenEnded = false;
    for (int round = 0; round < 300; ++round) {
        const pid_t child = waitingChild();
        ASSERT_GE(child, 0);
        seenAlive = seenAlive && SingleInstance::startTicks(child).has_value();
        watched = child;
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        seenEnded = seenEnded || SingleInstance::startTicks(child).has_value();
    }
    done = true;
    watcher.join();

    EXPECT_TRUE(seenAlive);
    EXPECT_FALSE(seenEnded);
}

} // namespace
} // namespace corvel
