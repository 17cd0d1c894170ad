#pragma once

#include <filesystem>
#include <vector>

#include "platform/AppFolders.h"

namespace corvel {

/// Makes sure that one copy of Corvel runs per user and that it alone holds the store's lock file,
/// before any window, store or scan exists. A copy that must not run hands the items it was asked
/// to open to the running copy, which comes forward; it writes one line to standard error and exits
/// with status 0. While no copy answers (an older one may still be starting, a running one may be
/// quitting) it asks again, until one does or until the copy it gives way to has ended, when it
/// starts in its place. When none answered and that copy is still there after the wait, it says on
/// a line of each that the items left were not opened, or that the window was not brought forward,
/// and exits with status 1.
namespace StartupGuard {

/// Returns only when this copy may run, with those of `items` that no other copy took; the store
/// lock is then held until the process exits. Throws `StoreLockError` when the lock file cannot be
/// used at all.
std::vector<std::filesystem::path> run(const AppFolders& folders, std::vector<std::filesystem::path> items);

/// Where the running copy listens for the copies that hand over to it.
std::filesystem::path instanceSocket(const AppFolders& folders);

} // namespace StartupGuard

} // namespace corvel
