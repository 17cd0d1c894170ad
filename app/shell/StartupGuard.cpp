#include "shell/StartupGuard.h"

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
constexpr std::chrono::milliseconds lockPollInterval{25};
constexpr std::chrono::seconds handOverTimeout{3};
/// How long a copy that does not answer is given to end: a copy whose window has closed has closed
/// its channel too, yet holds the store lock while it hands the clipboard over.
constexpr std::chrono::seconds quittingCopyPatience{10};
static_assert(quittingCopyPatience > ClipboardHandOver::patience);

/// Held until the process exits; the kernel drops the lock with the descriptor.
std::unique_ptr<StoreLock> heldStoreLock;

std::string runningCopy(std::optional<std::int32_t> pid)
{
    return pid ? "the running copy (process " + std::to_string(*pid) + ")" : std::string("the running copy");
}

/// Ends this copy once it has handed over, or failed to: the item it was asked for, or the window
/// it was asked to show, is the running copy's to open, and a copy that could not hand it over must
/// not pass for one that did.
[[noreturn]] void quit(std::optional<std::int32_t> pid, const std::filesystem::path& socket,
    const std::optional<std::filesystem::path>& item, bool handedOver)
{
    std::string line = "already running";
    if (pid) {
        line += " as process " + std::to_string(*pid);
    }
    SystemLog::errorLine("startup", line + "; quitting");
    if (handedOver) {
        std::exit(0);
    }
    const std::string what = item ? item->string() + " was not opened" : std::string("Corvel was not brought forward");
    SystemLog::errorLine("startup", what + ": the running copy did not answer at " + socket.string());
    std::exit(1);
}

bool handOver(const std::filesystem::path& socket, const std::optional<std::filesystem::path>& item)
{
    return InstanceChannel::activate(socket, item, handOverTimeout);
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

/// The store lock once the copy holding it has ended, or none when it is still there after
/// `quittingCopyPatience`. The lock goes a moment before the process, which would still count as a
/// running copy: the lock is taken only once that copy has gone too.
std::unique_ptr<StoreLock> awaitEnd(std::optional<std::int32_t> pid, const AppFolders& folders)
{
    const auto deadline = std::chrono::steady_clock::now() + quittingCopyPatience;
    for (;;) {
        std::unique_ptr<StoreLock> lock = StoreLock::tryAcquire(folders.storeLockFile());
        if (lock && !(pid && SingleInstance::startTicks(*pid))) {
            return lock;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return nullptr;
        }
        lock.reset();
        std::this_thread::sleep_for(lockPollInterval);
    }
}

/// Hands over to the running copy and ends this one; or, when the running copy does not answer,
/// waits for it to end and returns the store lock it let go, so that this copy starts in its place.
/// A copy that neither answers nor ends within the wait is reported and this one ends.
std::unique_ptr<StoreLock> handOverOrOutlast(
    std::optional<std::int32_t> pid, const AppFolders& folders, const std::optional<std::filesystem::path>& item)
{
    // The socket is tried even without a listed copy: the one holding the lock may run an
    // executable since replaced on disk, which /proc no longer shows as this one.
    const std::filesystem::path socket = instanceSocket(folders);
    if (handOver(socket, item)) {
        quit(pid, socket, item, true);
    }
    SystemLog::errorLine("startup", runningCopy(pid) + " did not answer at " + socket.string() + "; waiting up to "
                                        + std::to_string(quittingCopyPatience.count()) + " seconds for it to end");
    ensureDataFolder(folders);
    if (std::unique_ptr<StoreLock> lock = awaitEnd(pid, folders)) {
        return lock;
    }
    quit(pid, socket, item, false);
}

std::optional<std::int32_t> yieldsTo()
{
    const SingleInstance::Decision decision
        = SingleInstance::decide(SingleInstance::currentProcess(), SingleInstance::otherRunningCopies());
    if (const auto* yield = std::get_if<SingleInstance::Yield>(&decision)) {
        return yield->to;
    }
    return std::nullopt;
}

std::optional<std::int32_t> firstOtherCopy()
{
    const std::vector<SingleInstance::Process> others = SingleInstance::otherRunningCopies();
    return others.empty() ? std::nullopt : std::optional<std::int32_t>(others.front().pid);
}

} // namespace

std::filesystem::path instanceSocket(const AppFolders& folders)
{
    return folders.temporary / "instance";
}

void run(const AppFolders& folders, const std::optional<std::filesystem::path>& item)
{
    std::unique_ptr<StoreLock> lock;
    if (const auto older = yieldsTo()) {
        lock = handOverOrOutlast(older, folders, item);
    } else {
        ensureDataFolder(folders);
        lock = StoreLock::acquire(folders.storeLockFile(), lockTimeout, lockPollInterval);
        if (!lock) {
            lock = handOverOrOutlast(firstOtherCopy(), folders, item);
        }
    }
    // Two copies started together: the older one, still in its own start-up, takes the lock next.
    if (const auto older = yieldsTo()) {
        lock->release();
        const std::filesystem::path socket = instanceSocket(folders);
        quit(older, socket, item, handOver(socket, item));
    }
    heldStoreLock = std::move(lock);
}

} // namespace corvel::StartupGuard
