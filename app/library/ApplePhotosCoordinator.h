#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <QObject>
#include <QString>

#include "library/Notice.h"
#include "library/ScanJob.h"
#include "library/SourceState.h"
#include "library/StoreSnapshot.h"
#include "readers/photos/ICloudEstimate.h"
#include "readers/photos/PhotoLibrary.h"

namespace corvel {

class StoredChoices;
class ThreadPools;
class TilePhotos;

/// The Apple Photos side of the library coordinator: access to the chosen Photos library, its
/// scans, the header pass that reads camera details from the originals, the offer to read the
/// details of iCloud-only photos from the library's database, and that Photos-database pass.
///
/// Lives on the interface thread and belongs to the coordinator, which keeps the Apple Photos
/// source with the others, publishes every change and runs the steps all sources share (scan
/// bookkeeping, notices, completions, snapshots, the reset) through `Host`.
class ApplePhotosCoordinator : public QObject {
public:
    /// The pending offer to read camera details of iCloud-only photos from the Photos library.
    struct ICloudOffer {
        ICloudEstimate estimate;
        friend bool operator==(const ICloudOffer&, const ICloudOffer&) = default;
    };
    enum class ICloudOfferAnswer { choose, notNow };

    /// What changed here since the coordinator last published.
    enum Change : unsigned {
        headerPassChange = 1U << 0U,
        photosFileChange = 1U << 1U,
        photosAccessChange = 1U << 2U,
        readingDetailsChange = 1U << 3U,
        iCloudOfferChange = 1U << 4U,
        databaseMessageChange = 1U << 5U,
    };

    /// The coordinator's steps that Apple Photos work takes part in. Steps mark what they change;
    /// only `publish` signals it.
    class Host {
    public:
        /// Signals every marked change, this side's with the coordinator's, the counters last.
        virtual void publish() = 0;
        /// No reset runs and the source is not being removed.
        virtual bool canStartWork(const std::string& id) const = 0;
        /// Marks `started` scanning, clears its notices and records its scan task; returns the
        /// task's cancellation flag.
        virtual std::shared_ptr<std::atomic<bool>> beginScan(const SourceState& started, bool setsRunningMark) = 0;
        /// A progress report for a scan running on the pool, applied to `id` on the interface thread.
        virtual ScanJob::Report queuedProgress(const std::string& id) = 0;
        virtual void finishScan(const std::string& id, const ScanOutcome& outcome, const SourceState& started) = 0;
        virtual void addNotice(Notice notice) = 0;
        virtual void scheduleTilePick(const SourceState& state) = 0;
        /// Opens the Photos library chooser; `completion` runs after a pick or a cancel.
        virtual void showPhotosLibraryChooser(std::function<void()> completion) = 0;
        /// Records a first scan or tile rescan of Apple Photos that all its work has now finished.
        virtual void recordApplePhotosWorkEnd(bool succeeded) = 0;
        /// A tile rescan of `id` no longer completes.
        virtual void forgetRescan(const std::string& id) = 0;
        /// Applies the store as a pass left it: older reloads are dropped, the scan generation rises.
        virtual void applyChangedStore(const StoreSnapshot& snapshot) = 0;
        virtual void raiseLiveGeneration() = 0;
        /// Goes on with a reset that waits for the running work to stop.
        virtual void continueResetWhenIdle() = 0;

    protected:
        ~Host() = default;
    };

    /// What this side shares with the coordinator; all of it outlives it.
    struct Shared {
        std::shared_ptr<MediaStore> store;
        StoredChoices& choices;
        ThreadPools& pools;
        TilePhotos& tilePhotos;
        const SourceImporters& importers;
        /// Where foreign databases are copied while they are read.
        std::filesystem::path workFolder;
    };

    /// Restores the chosen package and its access. `source` is the Apple Photos source that the
    /// host keeps and changes.
    ApplePhotosCoordinator(Host& host, const SourceState& source, Shared shared);

    const HeaderPass& headerPass() const noexcept { return m_headerPass; }
    PhotoLibrary::Access photosAccess() const noexcept { return m_photosAccess; }
    bool hasPhotosLibraryFile() const noexcept { return m_hasPhotosLibraryFile; }
    bool readingICloudDetails() const noexcept { return m_readingICloudDetails; }
    const std::optional<ICloudOffer>& iCloudOffer() const noexcept { return m_iCloudOffer; }
    const std::optional<QString>& photosDatabaseMessage() const noexcept { return m_photosDatabaseMessage; }
    /// Neither the header pass nor the Photos-database pass runs.
    bool isIdle() const noexcept { return !m_headerTask && !m_databaseTask; }
    /// The changes marked since the last call; the coordinator publishes them.
    unsigned takeChanges() noexcept { return std::exchange(m_changes, 0); }

    // The library's Apple Photos operations, which forward here and say what each one does.

    // Access and scan (ApplePhotosCoordinator.cpp)
    void scan();
    void refreshAccess();
    bool lacksAccess() const;
    /// Adopts a validated Photos library package as the library to read and the database pass's file.
    void adoptPackage(const std::filesystem::path& package, std::function<void()> completion);
    /// Starts the header pass at start-up or after new access when photos wait for it.
    void resumeHeaderPassIfDue();
    /// The header pass's coverage as a snapshot of the store read it.
    void applyCoverage(const HeaderPass::Coverage& coverage);
    /// Cancels both passes; a header pass that stepped aside does not start again.
    void cancelAll();
    /// Returns to the state of a first launch, once the stored choices are gone.
    void reset();

    // Passes (ApplePhotosPasses.cpp)
    void startHeaderPass(bool resume);
    void pauseHeaderPass();
    bool canAddICloudDetails() const;
    void offerICloudDetails(const std::optional<ICloudEstimate>& estimate);
    void answerICloudOffer(ICloudOfferAnswer answer);
    void finishICloudOffer();
    void readPhotosDatabase(std::function<void()> completion);
    void cancelICloudDetails();

private:
    /// The header pass or the Photos-database pass; the completion runs when it has ended.
    struct PassTask {
        std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
        std::function<void()> completion;
    };

    /// An Apple Photos scan that waits for the header pass to stop.
    struct WaitingScan {
        SourceState started;
        bool takesEstimate = false;
        std::shared_ptr<std::atomic<bool>> cancelled;
    };

    /// A Photos-database pass that waits for the header pass to stop.
    struct WaitingDatabasePass {
        std::filesystem::path package;
        std::int64_t sourceId = 0;
    };

    /// How a Photos-database pass ended, with the store as it is afterwards.
    struct DatabaseOutcome {
        bool cancelled = false;
        std::optional<QString> message;
        StoreSnapshot snapshot;
    };

    void mark(Change change) { m_changes |= change; }
    /// Sets `field` to `value`, marking `change` only when the value really changes.
    template <typename Field, typename Value> void update(Field& field, Value&& value, Change change)
    {
        if (field != value) {
            field = std::forward<Value>(value);
            mark(change);
        }
    }

    // Access and scan
    void restorePackage();
    /// Reads Apple Photos through `package` from now on.
    void usePackage(const std::optional<std::filesystem::path>& package);
    void setAccess(PhotoLibrary::Access access);
    void applyAccess(PhotoLibrary::Access access);
    /// The follow-up work after a new access state.
    void afterAccessChange();
    void startWaitingWork();
    void startScanJob(const WaitingScan& waiting);
    void finishRefusedScan(PhotoLibrary::Access access, const ScanOutcome& outcome, const SourceState& started);
    void applyScannedAccess(PhotoLibrary::Access access);
    /// Records a completed first scan or tile rescan of Apple Photos once its scan, the
    /// Photos-database pass and the header pass have all stopped.
    void completeWork();

    // Passes
    std::function<void()> followUp();
    void setHeaderStatus(HeaderPass::Status status);
    void finishHeaderPass(
        std::optional<std::int64_t> tried, std::chrono::nanoseconds elapsed, const StoreSnapshot& snapshot);
    void applyHeaderProgress(const std::optional<HeaderPass::Coverage>& coverage);
    void startDatabasePass(const std::filesystem::path& package, std::int64_t sourceId);
    void finishDatabasePass(const DatabaseOutcome& outcome);
    void forgetPhotosLibraryFile();

    Host& m_host;
    const SourceState& m_source;
    std::shared_ptr<MediaStore> m_store;
    StoredChoices& m_choices;
    ThreadPools& m_pools;
    TilePhotos& m_tilePhotos;
    const SourceImporters& m_importers;
    std::filesystem::path m_workFolder;

    HeaderPass m_headerPass;
    PhotoLibrary::Access m_photosAccess = PhotoLibrary::Access::notDetermined;
    /// The access the coordinator last acted on.
    PhotoLibrary::Access m_observedPhotosAccess = PhotoLibrary::Access::notDetermined;
    /// The library over the chosen package; replaced when another package is chosen.
    std::shared_ptr<PhotoLibrary> m_photoLibrary;
    bool m_hasPhotosLibraryFile = false;
    bool m_readingICloudDetails = false;
    std::optional<ICloudOffer> m_iCloudOffer;
    std::optional<ICloudOfferAnswer> m_iCloudOfferAnswer;
    std::optional<QString> m_photosDatabaseMessage;
    std::optional<PassTask> m_headerTask;
    std::optional<PassTask> m_databaseTask;
    std::optional<WaitingScan> m_waitingScan;
    std::optional<WaitingDatabasePass> m_waitingDatabasePass;
    /// The header pass stepped aside for a Photos-database pass and starts again after it.
    bool m_restartHeaderPass = false;
    /// An offer was made and its answer is not acted on yet.
    bool m_offerOpen = false;
    unsigned m_changes = 0;
};

} // namespace corvel
