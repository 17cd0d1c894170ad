#include "shell/StartupGuard.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "platform/SingleInstance.h"
#include "platform/StoreLock.h"
#include "platform/SystemLog.h"
#include "shell/ClipboardHandOver.h"
#include "shell/InstanceChannel.h"

namespace corvel::StartupGuard {

namespace {

constexpr std::chrono::seconds lockTimeout{3};
constexpr std::chrono::milliseconds pollInterval{25};
constexpr std::chrono::milliseconds handOverTimeout{3000};
/// How long a copy that gives way waits for a copy to answer or for the one it gives way to to end:
/// an older copy may still be starting, and a copy whose window has closed has closed its channel
/// too, yet holds the store lock while it hands the clipboard over.
constexpr std::chrono::seconds patience{10};
static_assert(patience > ClipboardHandOver::patience);

/// Held until the process exits; the kernel drops the lock with the descriptor.
std::unique_ptr<StoreLock> heldStoreLock;

std::string runningCopy(const std::optional<SingleInstance::Sighting>& awaited)
{
    return awaited ? "the running copy (process " + std::to_string(awaited->pid) + ")"
                   : std::string("the running copy");
}

void writeQuitting(std::optional<std::int32_t> pid)
{
    std::string line = "already running";
    if (pid) {
        line += " as process " + std::to_string(*pid);
    }
    SystemLog::errorLine("startup", line + "; quitting");
}

/// Ends this copy once a running copy has taken its items, or its request to come forward.
[[noreturn]] void quitHandedOver(
    const InstanceChannel::Answer& answer, const std::optional<SingleInstance::Sighting>& awaited)
{
    writeQuitting(answer.pid ? answer.pid : awaited ? std::optional(awaited->pid) : std::nullopt);
    std::exit(0);
}

/// Ends this copy when no copy took the items left: a copy that could not hand them over must not
/// pass for one that did.
[[noreturn]] void quitNotHandedOver(const std::optional<SingleInstance::Sighting>& awaited,
    const std::filesystem::path& socket, const std::vector<std::filesystem::path>& items)
{
    writeQuitting(awaited ? std::optional(awaited->pid) : std::nullopt);
    const std::string why = ": the running copy did not answer at " + socket.string();
    if (items.empty()) {
        SystemLog::errorLine("startup", "Corvel was not brought forward" + why);
    }
    for (const std::filesystem::path& item : items) {
        SystemLog::errorLine("startup", item.string() + " was not opened" + why);
    }
    std::exit(1);
}

/// Hands the items left to the copy listening at `socket`, one a request, and drops each one it
/// takes; with none, asks it to come forward. The last answer once every item is taken; none when
/// no copy answered.
std::optional<InstanceChannel::Answer> handOver(
    const std::filesystem::path& socket, std::vector<std::filesystem::path>& items, std::chrono::milliseconds timeout)
{
    if (items.empty()) {
        return InstanceChannel::activate(socket, std::nullopt, timeout);
    }
    std::optional<InstanceChannel::Answer> answer;
    while (!items.empty()) {
        answer = InstanceChannel::activate(socket, items.front(), timeout);
        if (!answer) {
            return std::nullopt;
        }
        items.erase(items.begin());
    }
    return answer;
}

void ensureDataFolder(const AppFolders& folders)
{
    try {
        ensureFolder(folders.data);
    } catch (const FolderError&) {
        // Without its folder the lock file cannot be opened: taking the lock throws
        // `StoreLockError`, and start-up says why Corvel cannot run rather than taking the failure
        // for another copy that runs.
    }
}

std::optional<SingleInstance::Sighting> olderCopy()
{
    const SingleInstance::Decision decision
        = SingleInstance::decide(SingleInstance::currentProcess(), SingleInstance::otherRunningCopies());
    if (const auto* yield = std::get_if<SingleInstance::Yield>(&decision)) {
        return SingleInstance::Sighting::of(yield->to);
    }
    return std::nullopt;
}

std::optional<SingleInstance::Sighting> firstOtherCopy()
{
    const std::vector<SingleInstance::Process> others = SingleInstance::otherRunningCopies();
    return others.empty() ? std::nullopt : std::optional(SingleInstance::Sighting::of(others.front().pid));
}

/// Gives way to `awaited`, the copy found running (or none when the lock's holder is not listed):
/// hands the items over as soon as a copy answers at the instance socket, which ends this copy, and
/// asks again at every poll, since the copy may still be starting or another may take its place.
/// Once the awaited copy has gone and the store lock is free, returns the lock, so that this copy
/// starts in its place. The lock goes a moment before the process, which would still count as a
/// running copy: the lock is taken only once the process has gone too. When another copy took the
/// lock first, the oldest copy older than this one is waited for in its turn, or, with none, the
/// lock. When no copy answered and none ended within `patience`, this copy is reported and ends.
std::unique_ptr<StoreLock> giveWay(std::optional<SingleInstance::Sighting> awaited, const AppFolders& folders,
    std::vector<std::filesystem::path>& items)
{
    // The socket is tried even without a listed copy: the one holding the lock may run an
    // executable since replaced on disk, which /proc no longer shows as this one.
    const std::filesystem::path socket = instanceSocket(folders);
    if (const auto answer = handOver(socket, items, handOverTimeout)) {
        quitHandedOver(*answer, awaited);
    }
    SystemLog::errorLine("startup", runningCopy(awaited) + " did not answer at " + socket.string() + "; waiting up to "
                                        + std::to_string(patience.count()) + " seconds for it to answer or end");
    ensureDataFolder(folders);
    auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        if (!awaited || awaited->hasEnded()) {
            if (std::unique_ptr<StoreLock> lock = StoreLock::tryAcquire(folders.storeLockFile())) {
                return lock;
            }
            if (awaited) {
                awaited = olderCopy();
                deadline = std::chrono::steady_clock::now() + patience;
            }
        }
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left <= std::chrono::milliseconds::zero()) {
            quitNotHandedOver(awaited, socket, items);
        }
        std::this_thread::sleep_for(std::min(pollInterval, left));
        if (const auto answer = handOver(socket, items, std::min(handOverTimeout, left))) {
            quitHandedOver(*answer, awaited);
        }
    }
}

} // namespace

std::filesystem::path instanceSocket(const AppFolders& folders)
{
    return folders.temporary / "instance";
}

std::vector<std::filesystem::path> run(const AppFolders& folders, std::vector<std::filesystem::path> items)
{
    std::unique_ptr<StoreLock> lock;
    if (const auto older = olderCopy()) {
        lock = giveWay(older, folders, items);
    } else {
        ensureDataFolder(folders);
        lock = StoreLock::acquire(folders.storeLockFile(), lockTimeout, pollInterval);
        if (!lock) {
            lock = giveWay(firstOtherCopy(), folders, items);
        }
    }
    // Copies started together: an older one, still in its own start-up, takes the lock next.
    while (const auto older = olderCopy()) {
        lock->release();
        lock = giveWay(older, folders, items);
    }
    heldStoreLock = std::move(lock);
    return items;
}

} // namespace corvel::StartupGuard
