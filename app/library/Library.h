#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>

#include "common/StoredChoices.h"
#include "library/ChangePublisher.h"
#include "library/LibraryChoosers.h"
#include "library/LibraryWork.h"
#include "library/Notice.h"
#include "library/ScanActivity.h"
#include "library/ScanJob.h"
#include "library/SourceState.h"
#include "library/StoreSnapshot.h"
#include "readers/photos/ICloudEstimate.h"
#include "readers/photos/PhotoLibrary.h"
#include "store/FirstScanCompletion.h"
#include "store/MediaStore.h"
#include "store/RescanCompletion.h"
#include "tiles/TilePhotoFiles.h"
#include "tiles/TilePhotos.h"

namespace corvel {

class ApplePhotosCoordinator;
struct AppFolders;
class ThreadPools;

/// The coordinator of the user's photo sources: their states, saved permissions, scans, notices
/// and the two counters that tell the statistics side when to refresh. Lives on the interface
/// thread and changes only there; store work runs on its own thread pool and reports back queued.
///
/// Observers connect to the change signals. Each public operation changes the state first and
/// then signals what really changed, with the two counters last, so that a slot that reads the
/// coordinator never sees a half-made change.
///
/// Library and folder choosers are shown by the window, which hands its choosers over, so that
/// they count among its modal windows.
///
/// The Apple Photos work (access, header pass, iCloud offer, Photos-database pass) has a
/// coordinator of its own, a peer that joins this one and takes part in its scans, snapshots and
/// reset through `LibraryWork`.
class Library : public QObject, private LibraryWork {
    Q_OBJECT

public:
    /// How a reset ended: in full, or at the step that did not finish.
    enum class ResetOutcome {
        done,
        /// The store could not be cleared: nothing was removed, and sources, choices and tile
        /// photos stay as they were.
        storeNotCleared,
        /// Sources, choices and tile photos were removed, but what the sources held may still lie
        /// in the store's files on disk until the next start.
        storeFilesNotCleared,
        /// The store was cleared, but the stored choices could not be removed.
        choicesNotRemoved,
    };
    Q_ENUM(ResetOutcome)

    /// What kept the store from being cleared, when it was not.
    enum class ResetCause {
        none,
        /// Another program reads or writes Corvel's store.
        storeInUse,
        diskFull,
        other,
    };
    Q_ENUM(ResetCause)

    struct Paths {
        /// Root of the tile-photo folders.
        std::filesystem::path tilePhotos;
        /// Where foreign databases are copied while they are read.
        std::filesystem::path workFolder;
    };

    /// Restores the sources from the defaults, reports interrupted scans and starts loading the
    /// store's rows and counts in the background. Work runs on `pools`, which must outlive it.
    Library(std::shared_ptr<MediaStore> store, std::shared_ptr<Defaults> defaults, Paths paths, ThreadPools& pools,
        SourceImporters importers = SourceImporters::standard(), QObject* parent = nullptr);
    /// Stops the running work and waits for it: only at the end of a test. Corvel's process ends
    /// without taking its library down, whatever a scan is doing.
    ~Library() override;

    /// The coordinator of this user: opens "library.sqlite" in the data folder and the defaults
    /// file. Throws `StoreError` when the store cannot be opened or migrated.
    static std::unique_ptr<Library> live(const AppFolders& folders, ThreadPools& pools);

    MediaStore& store() const noexcept { return *m_store; }
    const std::shared_ptr<MediaStore>& sharedStore() const noexcept { return m_store; }
    /// The user's choices, for every part of the application.
    StoredChoices& choices() const noexcept { return *m_choices; }
    ThreadPools& pools() const noexcept { return m_pools; }
    const SourceImporters& importers() const noexcept { return m_importers; }
    /// Where foreign databases are copied while they are read.
    const std::filesystem::path& workFolder() const noexcept { return m_paths.workFolder; }
    const TilePhotoFiles& tilePhotoFiles() const noexcept { return m_tilePhotoFiles; }
    /// The photos shown on the source tiles.
    TilePhotos& tilePhotos() const noexcept { return *m_tilePhotos; }

    // State ---------------------------------------------------------------------------------------

    const SourceState& lightroom() const noexcept { return m_lightroom; }
    const SourceState& applePhotos() const noexcept { return m_applePhotos; }
    const std::vector<SourceState>& folders() const noexcept { return m_folders; }
    const SourceState& sample() const noexcept { return m_sample; }
    const std::set<std::string>& firstScans() const noexcept { return m_firstScans; }
    const std::optional<CompletedScan>& completedFirstScan() const noexcept { return m_completedFirstScan; }
    const std::optional<CompletedScan>& completedTileRescan() const noexcept { return m_completedTileRescan; }
    /// Newest first.
    const std::vector<Notice>& notices() const noexcept { return m_notices; }
    /// Rises whenever stored data changed.
    std::int64_t scanGeneration() const noexcept { return m_scanGeneration; }
    /// Rises with each progress report of a first scan, and once at the end of a reset.
    std::int64_t liveGeneration() const noexcept { return m_liveGeneration; }
    /// A reset is running: no scan can start until it has ended.
    bool isResetting() const noexcept { return m_resetStep != ResetStep::none; }

    // Lookups -------------------------------------------------------------------------------------

    /// Lightroom, Apple Photos, the folders in their order, the sample library.
    std::vector<SourceState> allSources() const;
    /// The sources with a store row.
    std::vector<SourceState> scannedSources() const;
    /// The scanned sources but the sample library.
    std::vector<SourceState> realSources() const;
    bool isScanning() const;
    std::optional<SourceState> source(const std::string& id) const;
    /// The running jobs of one source row, or of all sources when absent.
    std::vector<ScanActivity> activities(std::optional<std::int64_t> selection) const;

    // Notices -------------------------------------------------------------------------------------

    void post(Notice notice);
    void dismissNotice(const Notice& notice);

    // Scans ---------------------------------------------------------------------------------------

    /// Starts a scan of the source when it can: not while it scans, a reset runs or it is being
    /// removed; never the sample library; a Lightroom source without a library opens its chooser.
    void scan(const std::string& id);
    /// A scan started from the source's tile; its successful end sets `completedTileRescan`.
    void rescan(const std::string& id);
    /// Cancels the source's scan (the Lightroom source's when absent). Silent: the scan ends idle.
    void cancelScan(const std::optional<std::string>& id = std::nullopt);
    /// Whether the statistics of `id` must wait for work on another source.
    bool isBusyElsewhere(const std::string& id) const;
    void resetRescanCompletion();

    /// The short title of a failed scan, in the user's words.
    static QString failedTitle(const std::exception_ptr& error, SourceKind kind);

    // Pickers and sources -------------------------------------------------------------------------

    /// The window's choosers, while it lives; without them a request to choose is logged.
    void setChoosers(std::weak_ptr<LibraryChoosers> choosers);
    void chooseLightroomLibrary();
    /// Opens the Photos library chooser; `completion` runs after a pick or a cancel.
    void choosePhotosLibrary(std::function<void()> completion = {}) override;
    void addFolder();
    /// Validates and adopts a Lightroom library, then scans it. The rows of a previously adopted
    /// different library go only once the new library's scan has committed.
    void pickLightroomLibrary(const std::filesystem::path& library);
    /// Validates the Photos library file and hands it to the Apple Photos coordinator.
    void pickPhotosLibrary(const std::filesystem::path& library, std::function<void()> completion = {});
    /// Adds a folder source and scans it, or rescans a folder already listed.
    void addFolderSource(const std::filesystem::path& folder);
    /// Removes a folder source with its stored data; the deletion runs in the background and the
    /// folder leaves the list when it has finished. Nothing happens while it scans.
    void removeFolder(const std::string& id);
    /// An item dropped on the window or opened with the application: a Photos library, a
    /// Lightroom library, a folder, else the "wrong-pick" notice. Links are followed first.
    void openItem(const std::filesystem::path& item);

    // Apple Photos ------------------------------------------------------------------------------

    /// Lets the coordinator of the Apple Photos work take part in this one's scans, snapshots and
    /// reset for as long as it lives; returns this side of that work.
    LibraryWork& join(ApplePhotosCoordinator& applePhotos);

    // Sample library ------------------------------------------------------------------------------

    void addSample();
    void removeSample();

    // Reset ---------------------------------------------------------------------------------------

    /// Stops every scan and waits for it, then clears the store (in the background), every stored
    /// choice and the tile photos, and returns to the state of a first launch. Ends with
    /// `resetFinished`, which names the step that did not finish and why; a store that could not be
    /// cleared keeps its sources, choices and tile photos.
    void reset();
    /// What the user is told about a reset that did not finish; empty for `done`.
    static QString resetFailureMessage(ResetOutcome outcome, ResetCause cause);

    // Tile photos ---------------------------------------------------------------------------------

    /// Switches the tile photos on (a fresh choice for every real source) or off (every saved photo
    /// deleted), and stores the setting.
    void setTilePhotosEnabled(bool enabled);
    /// What the tile photos know of a source.
    static TilePhotos::Source tileSource(const SourceState& state);

    /// Re-reads the source rows and counts in the background and applies them when they arrive.
    void reload();

signals:
    void sourcesChanged();
    void noticesChanged();
    void firstScansChanged();
    void scanningChanged(bool scanning);
    void resettingChanged(bool resetting);
    void completedFirstScanChanged();
    void completedTileRescanChanged();
    void liveGenerationChanged(qint64 generation);
    void scanGenerationChanged(qint64 generation);
    void resetFinished(corvel::Library::ResetOutcome outcome, corvel::Library::ResetCause cause);

private:
    struct ScanTask {
        std::shared_ptr<std::atomic<bool>> cancelled;
    };

    // Start-up (LibraryStartup.cpp)
    void restoreLightroom();
    void restoreFolders();
    std::vector<Defaults::Data> folderBookmarks() const;
    void checkInterruptedScans();
    void applySnapshot(const StoreSnapshot& snapshot);
    /// Tells the Apple Photos work, once a change that applied a read of the store's sources has
    /// been published, that they are known. Whichever read comes first counts: the start-up read,
    /// or one that made it stale, as the reload of a folder opened at launch does, or the read at
    /// the end of a scan. The passes of the Apple Photos work read the store too, but run only on a
    /// source that one of these has given its record.
    void noteSourcesRead();
    void applyRecord(SourceState& state, const std::optional<SourceRecord>& record, const StoreSnapshot& snapshot);

    // State changes (Library.cpp)
    const SourceState* find(const std::string& id) const;
    SourceState* find(const std::string& id);
    void setPhase(const std::string& id, const Phase& phase);
    void markScanning(const std::string& id);
    void setProgress(const std::string& id, const ImportProgress& progress);
    void replaceState(SourceState& state, SourceState value);
    void raiseScanGeneration();
    void raiseLiveGeneration() override;
    void mark(LibraryChange change) { m_publisher.mark(change); }
    ChangePublisher& publisher() override { return m_publisher; }
    void publish() { m_publisher.publish(); }
    void emitChanges(const LibraryChanges& changes);
    void addNotice(Notice notice) override;
    /// The window's choosers, or none with the request logged.
    std::shared_ptr<LibraryChoosers> choosers(const char* request) const;
    void forgetSourceData(std::int64_t sourceId);
    void scheduleTilePick(const SourceState& state);
    /// The Apple Photos work's header pass and Photos-database pass, as activity rows show them.
    HeaderPass applePhotosHeaderPass() const;
    bool readingICloudDetails() const;

    // Scans (LibraryScans.cpp)
    void startScan(const SourceState& state, bool setsRunningMark);
    std::shared_ptr<std::atomic<bool>> recordScan(
        const SourceState& started, bool setsRunningMark, const std::optional<std::filesystem::path>& candidate);
    StartedScan beginScan(const SourceState& started, const std::optional<std::filesystem::path>& candidate) override;
    void applyProgress(const std::string& id, const ImportProgress& progress);
    ScanJob::Report queuedProgress(const std::string& id);
    void finishScan(const SourceState& started, const ScanOutcome& outcome,
        const std::optional<std::filesystem::path>& candidate) override;
    void reportScanEnd(const std::string& id, const ScanOutcome& outcome, const Phase& phase);
    /// Records the completed first scan and tile rescan, when there are any.
    void recordCompletions(const std::optional<std::string>& firstScan, const std::optional<std::string>& tileRescan);
    bool canStartWork(const std::string& id) const override;
    void applePhotosWorkEnded(bool succeeded) override;
    void forgetRescan(const std::string& id) override;
    void applyChangedStore(const StoreSnapshot& snapshot) override;

    // Reset (LibraryReset.cpp)
    void continueResetWhenIdle() override;
    struct ResetEnd {
        ResetOutcome outcome = ResetOutcome::done;
        ResetCause cause = ResetCause::none;
        std::vector<std::string> errors;
    };
    /// The store's and the choices' share of the reset, on a worker thread.
    static ResetEnd clearStoreAndChoices(MediaStore& store, StoredChoices& choices);
    void finishReset(const ResetEnd& end);
    /// Forgets every source, notice, tile photo and Apple Photos state, as at a first launch.
    void returnToFirstLaunch();
    static bool keepsFolderBookmark(const Defaults::Data& bookmark, const std::string& id);
    void finishRemoval(const std::string& id, std::optional<std::int64_t> recordId);

    std::shared_ptr<MediaStore> m_store;
    std::shared_ptr<StoredChoices> m_choices;
    Paths m_paths;
    ThreadPools& m_pools;
    SourceImporters m_importers;
    TilePhotoFiles m_tilePhotoFiles;
    std::unique_ptr<TilePhotos> m_tilePhotos;
    ChangePublisher m_publisher;
    std::weak_ptr<LibraryChoosers> m_choosers;

    SourceState m_lightroom = SourceState::fresh(SourceKind::lightroom);
    std::vector<SourceState> m_folders;
    SourceState m_applePhotos = SourceState::fresh(SourceKind::applePhotos);
    SourceState m_sample = SourceState::fresh(SourceKind::sample);
    std::int64_t m_liveGeneration = 0;
    std::set<std::string> m_firstScans;
    FirstScanCompletion m_completion;
    std::optional<CompletedScan> m_completedFirstScan;
    RescanCompletion m_rescanCompletion;
    std::optional<CompletedScan> m_completedTileRescan;
    std::vector<Notice> m_notices;
    std::map<std::string, ScanTask> m_scanTasks;
    std::int64_t m_scanGeneration = 0;

    enum class ResetStep { none, stopping, clearing };

    /// Sources whose stored data is being deleted in the background.
    std::set<std::string> m_removing;
    ResetStep m_resetStep = ResetStep::none;
    std::uint64_t m_reloadSerial = 0;
    /// The Apple Photos work has been told that the store's sources are known.
    bool m_sourcesRead = false;
    bool m_wasScanning = false;
    /// Reads the Apple Photos source above; changes it only through `LibraryWork`.
    QPointer<ApplePhotosCoordinator> m_applePhotosCoordinator;
};

} // namespace corvel
