#include "shell/StartupGuard.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <variant>

#include "platform/SingleInstance.h"
#include "platform/StoreLock.h"
#include "platform/SystemLog.h"
#include "shell/InstanceChannel.h"

namespace corvel::StartupGuard {

namespace {

constexpr std::chrono::seconds lockTimeout{3};
constexpr std::chrono::milliseconds lockPollInterval{25};
constexpr std::chrono::seconds handOverTimeout{3};

/// Held until the process exits; the kernel drops the lock with the descriptor.
std::unique_ptr<StoreLock> heldStoreLock;

[[noreturn]] void quitBecauseAlreadyRunning(
    std::optional<std::int32_t> pid, const AppFolders& folders, const std::optional<std::filesystem::path>& item)
{
    const std::filesystem::path socket = instanceSocket(folders);
    // The socket is tried even without a listed copy: the one holding the lock may run an
    // executable since replaced on disk, which /proc no longer shows as this one.
    const bool handedOver = InstanceChannel::activate(socket, item, handOverTimeout);
    std::string line = "already running";
    if (pid) {
        line += " as process " + std::to_string(*pid);
    }
    SystemLog::errorLine("startup", line + "; quitting");
    if (item && !handedOver) {
        // The running copy may listen elsewhere (another runtime folder) or not at all: the item
        // the user asked for is then not opened, which must not pass for success.
        SystemLog::errorLine(
            "startup", item->string() + " was not opened: the running copy did not answer at " + socket.string());
        std::exit(1);
    }
    std::exit(0);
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

} // namespace

std::filesystem::path instanceSocket(const AppFolders& folders)
{
    return folders.temporary / "instance";
}

void run(const AppFolders& folders, const std::optional<std::filesystem::path>& item)
{
    if (const auto older = yieldsTo()) {
        quitBecauseAlreadyRunning(older, folders, item);
    }
    try {
        ensureFolder(folders.data);
    } catch (const FolderError&) {
        // Without its folder the lock file cannot be opened: taking the lock below throws
        // `StoreLockError`, and start-up says why Corvel cannot run rather than taking the failure
        // for another copy that runs.
    }
    std::unique_ptr<StoreLock> lock = StoreLock::acquire(folders.storeLockFile(), lockTimeout, lockPollInterval);
    if (!lock) {
        const std::vector<SingleInstance::Process> others = SingleInstance::otherRunningCopies();
        quitBecauseAlreadyRunning(
            others.empty() ? std::nullopt : std::optional<std::int32_t>(others.front().pid), folders, item);
    }
    if (const auto older = yieldsTo()) {
        lock->release();
        quitBecauseAlreadyRunning(older, folders, item);
    }
    heldStoreLock = std::move(lock);
}

} // namespace corvel::StartupGuard
