#pragma once

#include <optional>
#include <set>
#include <string>

namespace corvel {

/// Decides when a rescan the user started counts as complete for the interface: when it succeeded,
/// and for the Apple Photos library only once the header pass after it has finished.
struct RescanCompletion {
    /// Rescans that were started and have not ended.
    std::set<std::string> started;
    /// Rescans that succeeded and wait for the Apple Photos header pass.
    std::set<std::string> waiting;

    /// Marks the rescan of `id` as started (also when it was waiting).
    void start(const std::string& id);

    /// The id when the rescan is complete now, else absent. A scan that was never started
    /// completes nothing.
    std::optional<std::string> scanFinished(const std::string& id, bool succeeded, bool isApplePhotos);

    /// The id when a waiting rescan is complete now, else absent.
    std::optional<std::string> headerPassFinished(const std::string& id, bool succeeded);

    /// Removes `id` from both sets.
    void forget(const std::string& id);

    /// Removes `id` from both sets, or empties both when absent.
    void cancel(const std::optional<std::string>& id = std::nullopt);

    /// Empties both sets.
    void reset();
};

} // namespace corvel
