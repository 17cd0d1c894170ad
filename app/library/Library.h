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

#include "common/StoredChoices.h"
#include "library/ApplePhotosCoordinator.h"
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

class QDialog;

namespace corvel {

struct AppFolders;
class LibraryPanel;
class ThreadPools;

/// The coordinator of the user's photo sources: their states, saved permissions, scans, notices
/// and the two counters that tell the statistics side when to refresh. Lives on the interface
/// thread and changes only there; store work runs on its own thread pool and reports back queued.
///
/// Observers connect to the change signals. Each public operation changes the state first and
/// then signals what really changed, with the two counters last, so that a slot that reads the
/// coordinator never sees a half-made change.
///
/// Library and folder choosers are shown by the window through the chooser host, so that they count
/// among its modal windows.
///
/// The Apple Photos work (access, header pass, iCloud offer, Photos-database pass) has a
/// coordinator of its own, which this one owns and takes part in as its host.
class Library : public QObject, private ApplePhotosCoordinator::Host {
    Q_OBJECT

public:
    /// How a reset ended: in full, or at the step that did not finish.
    enum class ResetOutcome {
        done,
        /// The store could not be cleared: sources, choices and tile photos stay as they were.
        storeNotCleared,
        /// The store was cleared, but the stored choices could not be removed.
        choicesNotRemoved,
    };
    Q_ENUM(ResetOutcome)

    /// The pending offer to read camera details of iCloud-only photos from the Photos library.
    using ICloudOffer = ApplePhotosCoordinator::ICloudOffer;
    using ICloudOfferAnswer = ApplePhotosCoordinator::ICloudOfferAnswer;

    struct Paths {
        /// Root of the tile-photo folders.
        std::filesystem::path tilePhotos;
        /// Where foreign databases are copied while they are read.
        std::filesystem::path workFolder;
    };

    /// Shows a chooser that the coordinator made; it opens itself with `open()`.
    using ChooserHost = std::function<void(QDialog* chooser)>;

    /// Restores the sources from the defaults, reports interrupted scans and starts loading the
    /// store's rows and counts in the background. Work runs on `pools`, which must outlive it.
    Library(std::shared_ptr<MediaStore> store, std::shared_ptr<Defaults> defaults, Paths paths, ThreadPools& pools,
        SourceImporters importers = SourceImporters::standard(), QObject* parent = nullptr);
    /// Stops the running work and waits for it: only at the end of the process or of a test.
    ~Library() override;

    /// The coordinator of this user: opens "library.sqlite" in the data folder and the defaults
    /// file. Throws `StoreError` when the store cannot be opened or migrated.
    static std::unique_ptr<Library> live(const AppFolders& folders, ThreadPools& pools);

    MediaStore& store() const noexcept { return *m_store; }
    const std::shared_ptr<MediaStore>& sharedStore() const noexcept { return m_store; }
    /// The user's choices, for every part of the application.
    StoredChoices& choices() const noexcept { return *m_choices; }
    ThreadPools& pools() const noexcept { return m_pools; }
    const TilePhotoFiles& tilePhotoFiles() const noexcept { return m_tilePhotoFiles; }
    /// The photos shown on the source tiles.
    TilePhotos& tilePhotos() const noexcept { return *m_tilePhotos; }

    // State ---------------------------------------------------------------------------------------

    const SourceState& lightroom() const noexcept { return m_lightroom; }
    const SourceState& applePhotos() const noexcept { return m_applePhotos; }
    const std::vector<SourceState>& folders() const noexcept { return m_folders; }
    const SourceState& sample() const noexcept { return m_sample; }
    const HeaderPass& headerPass() const noexcept { return m_applePhotosCoordinator->headerPass(); }
    PhotoLibrary::Access photosAccess() const noexcept { return m_applePhotosCoordinator->photosAccess(); }
    const std::set<std::string>& firstScans() const noexcept { return m_firstScans; }
    const std::optional<CompletedScan>& completedFirstScan() const noexcept { return m_completedFirstScan; }
    const std::optional<CompletedScan>& completedTileRescan() const noexcept { return m_completedTileRescan; }
    /// Newest first.
    const std::vector<Notice>& notices() const noexcept { return m_notices; }
    bool hasPhotosLibraryFile() const noexcept { return m_applePhotosCoordinator->hasPhotosLibraryFile(); }
    bool readingICloudDetails() const noexcept { return m_applePhotosCoordinator->readingICloudDetails(); }
    /// While present, the offer sheet shows.
    const std::optional<ICloudOffer>& iCloudOffer() const noexcept { return m_applePhotosCoordinator->iCloudOffer(); }
    /// The user's words about the last Photos-database pass; absent after a success or a cancel.
    const std::optional<QString>& photosDatabaseMessage() const noexcept
    {
        return m_applePhotosCoordinator->photosDatabaseMessage();
    }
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

    /// Until a host is set, a chooser opens on its own.
    void setChooserHost(ChooserHost host);
    void chooseLightroomLibrary();
    void choosePhotosLibrary(std::function<void()> completion = {});
    void addFolder();
    /// Validates and adopts a Lightroom library, then scans it. The rows of a previously adopted
    /// different library go only once the new library's scan has committed.
    void pickLightroomLibrary(const std::filesystem::path& library);
    /// Validates and adopts the Photos library file.
    void pickPhotosLibrary(const std::filesystem::path& library, std::function<void()> completion = {});
    /// Adds a folder source and scans it, or rescans a folder already listed.
    void addFolderSource(const std::filesystem::path& folder);
    /// Removes a folder source with its stored data; the deletion runs in the background and the
    /// folder leaves the list when it has finished. Nothing happens while it scans.
    void removeFolder(const std::string& id);
    /// An item dropped on the window or opened with the application: a Photos library, a
    /// Lightroom library, a folder, else the "wrong-pick" notice. Links are followed first.
    void openItem(const std::filesystem::path& item);

    // Apple Photos --------------------------------------------------------------------------------

    /// Starts the Apple Photos scan unless one runs. Without a chosen Photos library it opens the
    /// chooser first, which is how this platform asks for access, and scans after a pick.
    void scanApplePhotos();
    /// Re-reads the access without asking and applies it when it changed.
    void refreshPhotosAccess();
    /// Apple Photos was scanned before and cannot be read now.
    bool applePhotosLacksAccess() const;

    /// Starts the header pass when none runs and nothing stops it; `resume` first clears the
    /// user's pause.
    void startHeaderPass(bool resume);
    /// Pauses the header pass for good, until the user resumes it.
    void pauseHeaderPass();
    /// Whether to offer reading camera details of iCloud-only photos from the Photos library.
    bool canAddICloudDetails() const;

    /// Shows the offer when the estimate calls for it, else goes on with the Photos-database pass.
    void offerICloudDetails(const std::optional<ICloudEstimate>& estimate);
    /// Records the first answer to the offer and closes it.
    void answerICloudOffer(ICloudOfferAnswer answer);
    /// Acts on the answer once the sheet has gone.
    void finishICloudOffer();
    /// Reads camera details from the chosen Photos library's database; `completion` runs when the
    /// pass ends, or at once when none starts. Refused while another pass or a scan of Apple Photos
    /// runs (the completion then runs at once); a running header pass steps aside and starts
    /// again after it.
    void readPhotosDatabase(std::function<void()> completion = {});
    /// Cancels the Photos-database pass.
    void cancelICloudDetails();

    // Sample library ------------------------------------------------------------------------------

    void addSample();
    void removeSample();

    // Reset ---------------------------------------------------------------------------------------

    /// Stops every scan and waits for it, then clears the store (in the background), every stored
    /// choice and the tile photos, and returns to the state of a first launch. Ends with
    /// `resetFinished`, which names the step that did not finish; a store that could not be cleared
    /// keeps its tile photos.
    void reset();
    /// What the user is told about a reset that did not finish; empty for `done`.
    static QString resetFailureMessage(ResetOutcome outcome);

    // Tile photos ---------------------------------------------------------------------------------

    /// Switches the tile photos on (a fresh choice for every real source) or off (every saved photo
    /// deleted), and stores the setting.
    void setTilePhotosEnabled(bool enabled);

    /// Re-reads the source rows and counts in the background and applies them when they arrive.
    void reload();

signals:
    void sourcesChanged();
    void noticesChanged();
    void firstScansChanged();
    void headerPassChanged();
    void hasPhotosLibraryFileChanged(bool has);
    void photosAccessChanged(PhotoLibrary::Access access);
    void readingICloudDetailsChanged(bool reading);
    void iCloudOfferChanged();
    void photosDatabaseMessageChanged();
    void scanningChanged(bool scanning);
    void resettingChanged(bool resetting);
    void completedFirstScanChanged();
    void completedTileRescanChanged();
    void liveGenerationChanged(qint64 generation);
    void scanGenerationChanged(qint64 generation);
    void resetFinished(corvel::Library::ResetOutcome outcome);

private:
    enum Change : unsigned {
        sourcesChange = 1U << 0U,
        noticesChange = 1U << 1U,
        firstScansChange = 1U << 2U,
        resettingChange = 1U << 3U,
        completedFirstChange = 1U << 4U,
        completedRescanChange = 1U << 5U,
        liveChange = 1U << 6U,
        scanGenerationChange = 1U << 7U,
    };

    struct ScanTask {
        std::shared_ptr<std::atomic<bool>> cancelled;
    };

    // Start-up (LibraryStartup.cpp)
    void restoreLightroom();
    void restoreFolders();
    std::vector<Defaults::Data> folderBookmarks() const;
    void checkInterruptedScans();
    void applySnapshot(const StoreSnapshot& snapshot);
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
    void mark(Change change) { m_changes |= change; }
    void publish() override;
    void addNotice(Notice notice) override;
    void showChooser(QDialog* chooser);
    void showPanel(LibraryPanel* panel);
    void showPhotosLibraryChooser(std::function<void()> completion) override;
    void forgetSourceData(std::int64_t sourceId);
    static TilePhotos::Source tileSource(const SourceState& state);
    void scheduleTilePick(const SourceState& state) override;

    // Scans (LibraryScans.cpp)
    void startScan(const SourceState& state, bool setsRunningMark);
    std::shared_ptr<std::atomic<bool>> beginScan(const SourceState& started, bool setsRunningMark) override;
    void applyProgress(const std::string& id, const ImportProgress& progress);
    ScanJob::Report queuedProgress(const std::string& id) override;
    void finishScan(const std::string& id, const ScanOutcome& outcome, const SourceState& started) override;
    void reportScanEnd(const std::string& id, const ScanOutcome& outcome, const Phase& phase);
    /// Records the completed first scan and tile rescan, when there are any.
    void recordCompletions(const std::optional<std::string>& firstScan, const std::optional<std::string>& tileRescan);
    bool canStartWork(const std::string& id) const override;
    void recordApplePhotosWorkEnd(bool succeeded) override;
    void forgetRescan(const std::string& id) override;
    void applyChangedStore(const StoreSnapshot& snapshot) override;

    // Reset (LibraryReset.cpp)
    void continueResetWhenIdle() override;
    void finishReset(ResetOutcome outcome, const std::optional<std::string>& error);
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
    ChooserHost m_chooserHost;
    /// Where the last chooser of this run was when something was picked in it.
    std::optional<std::filesystem::path> m_lastChooserFolder;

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
    unsigned m_changes = 0;
    bool m_wasScanning = false;
    /// Reads the Apple Photos source above; changes it only through the steps this class hosts.
    std::unique_ptr<ApplePhotosCoordinator> m_applePhotosCoordinator;
};

} // namespace corvel
