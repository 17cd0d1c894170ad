/*
 * Holds back the completion of an Apple Photos first scan in `waiting` until its header pass
 * succeeds; other sources complete at once.
 */
#include "store/FirstScanCompletion.h"

namespace corvel {

std::optional<std::string> FirstScanCompletion::scanFinished(
    const std::string& id, bool first, bool succeeded, bool isApplePhotos)
{
    // A new scan result replaces any earlier wait, even when this scan failed.
    waiting.erase(id);
    if (!first || !succeeded) {
        return std::nullopt;
    }
    if (!isApplePhotos) {
        return id;
    }
    waiting.insert(id);
    return std::nullopt;
}

std::optional<std::string> FirstScanCompletion::headerPassFinished(const std::string& id, bool succeeded)
{
    // A failed pass also ends the wait.
    const bool wasWaiting = waiting.erase(id) > 0;
    if (wasWaiting && succeeded) {
        return id;
    }
    return std::nullopt;
}

void FirstScanCompletion::cancel(const std::optional<std::string>& id)
{
    if (id) {
        waiting.erase(*id);
    } else {
        waiting.clear();
    }
}

} // namespace corvel
