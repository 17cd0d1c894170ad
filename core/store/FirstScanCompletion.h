#pragma once

#include <optional>
#include <set>
#include <string>

namespace corvel {

/// Decides when a source's first scan counts as complete for the interface: at once when it
/// succeeded, and for the Apple Photos library only once the header pass after it has finished.
struct FirstScanCompletion {
    /// First scans that succeeded and wait for the Apple Photos header pass.
    std::set<std::string> waiting;

    /// The id when the first scan is complete now, else absent.
    std::optional<std::string> scanFinished(const std::string& id, bool first, bool succeeded, bool isApplePhotos);

    /// The id when a waiting first scan is complete now, else absent.
    std::optional<std::string> headerPassFinished(const std::string& id, bool succeeded);

    /// Forgets `id`, or every id when absent.
    void cancel(const std::optional<std::string>& id = std::nullopt);
};

} // namespace corvel
