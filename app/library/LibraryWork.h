#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "library/ChangePublisher.h"
#include "library/Notice.h"
#include "library/ScanJob.h"
#include "library/SourceState.h"
#include "library/StoreSnapshot.h"

namespace corvel {

/// The library's side of the work that the Apple Photos coordinator runs on the Apple Photos
/// source: the library keeps that source with the others, with its scan task, running mark,
/// notices, completions and the store's counters, and publishes every change.
class LibraryWork {
public:
    /// A scan the library has recorded: its cancellation flag and where its progress goes.
    struct StartedScan {
        std::shared_ptr<std::atomic<bool>> cancelled;
        /// Called on the scan's thread; the report reaches the source on the interface thread.
        ScanJob::Report progress;
    };

    /// Marks changes on both sides and signals them.
    virtual ChangePublisher& publisher() = 0;
    /// No reset runs and the source is not being removed.
    virtual bool canStartWork(const std::string& id) const = 0;
    /// Marks `started` scanning with its running mark set, clears its notices and records its task.
    /// A scan of `candidate`, a package handed over that is not the one in use yet, clears the
    /// notices about that package instead.
    virtual StartedScan beginScan(const SourceState& started, const std::optional<std::filesystem::path>& candidate)
        = 0;
    /// Ends the scan as every source's scan ends: phase, running mark, counts, tile photos. A failed
    /// scan of `candidate` is told about that package.
    virtual void finishScan(
        const SourceState& started, const ScanOutcome& outcome, const std::optional<std::filesystem::path>& candidate)
        = 0;
    virtual void addNotice(Notice notice) = 0;
    /// Applies the store as a pass left it: older reloads are dropped, the scan generation rises.
    virtual void applyChangedStore(const StoreSnapshot& snapshot) = 0;
    /// The statistics may count what a pass has written so far.
    virtual void raiseLiveGeneration() = 0;
    /// All the Apple Photos work after a first scan or a tile rescan has stopped; `succeeded` is
    /// false when the header pass was paused with photos still to read.
    virtual void applePhotosWorkEnded(bool succeeded) = 0;
    /// A tile rescan of `id` no longer completes.
    virtual void forgetRescan(const std::string& id) = 0;
    /// Opens the Photos library chooser; a pick is validated and adopted. `completion` runs after
    /// a pick or a cancel.
    virtual void choosePhotosLibrary(std::function<void()> completion) = 0;
    /// Goes on with a reset that waits for the running work to stop.
    virtual void continueResetWhenIdle() = 0;

protected:
    ~LibraryWork() = default;
};

} // namespace corvel
