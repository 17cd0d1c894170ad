#pragma once

#include <filesystem>
#include <optional>

#include "platform/AppFolders.h"

namespace corvel {

/// Makes sure that one copy of Corvel runs per user and that it alone holds the store's lock file,
/// before any window, store or scan exists. A copy that must not run brings the running copy
/// forward, hands it the item it was asked to open, writes one line to standard error and exits
/// with status 0. A running copy that does not answer may be quitting: this copy waits for it to
/// end and then starts in its place; when it is still there after the wait, this copy says on a
/// second line that the item was not opened, or the window not brought forward, and exits with
/// status 1.
namespace StartupGuard {

/// Returns only when this copy may run; the store lock is then held until the process exits.
/// Throws `StoreLockError` when the lock file cannot be used at all.
void run(const AppFolders& folders, const std::optional<std::filesystem::path>& item);

/// Where the running copy listens for the copies that hand over to it.
std::filesystem::path instanceSocket(const AppFolders& folders);

} // namespace StartupGuard

} // namespace corvel
