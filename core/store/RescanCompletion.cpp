/*
 * Follows a rescan by moving its id from `started` to, for Apple Photos, `waiting`; reporting an
 * id also removes it, so one start gives at most one completion.
 */
#include "store/RescanCompletion.h"

namespace corvel {

void RescanCompletion::start(const std::string& id)
{
    waiting.erase(id);
    started.insert(id);
}

std::optional<std::string> RescanCompletion::scanFinished(const std::string& id, bool succeeded, bool isApplePhotos)
{
    waiting.erase(id);
    // The erase comes first so that a failed scan also ends the rescan; it returns 0 for an id
    // that was never started.
    if (started.erase(id) == 0 || !succeeded) {
        return std::nullopt;
    }
    if (!isApplePhotos) {
        return id;
    }
    waiting.insert(id);
    return std::nullopt;
}

std::optional<std::string> RescanCompletion::headerPassFinished(const std::string& id, bool succeeded)
{
    // Erased even when the pass failed, so a later pass cannot complete this rescan.
    const bool wasWaiting = waiting.erase(id) > 0;
    if (wasWaiting && succeeded) {
        return id;
    }
    return std::nullopt;
}

void RescanCompletion::forget(const std::string& id)
{
    started.erase(id);
    waiting.erase(id);
}

void RescanCompletion::cancel(const std::optional<std::string>& id)
{
    if (id) {
        forget(*id);
    } else {
        reset();
    }
}

void RescanCompletion::reset()
{
    started.clear();
    waiting.clear();
}

} // namespace corvel
