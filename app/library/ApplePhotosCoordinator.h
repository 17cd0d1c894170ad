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

#include "library/LibraryWork.h"
#include "library/ScanJob.h"
#include "library/SourceState.h"
#include "library/StoreSnapshot.h"
#include "readers/photos/ICloudEstimate.h"
#include "readers/photos/PhotoLibrary.h"

namespace corvel {

class Library;
class StoredChoices;
class ThreadPools;
class TilePhotos;

/// The coordinator of the Apple Photos work, the library's peer: access to the chosen Photos
/// library, its scans, the header pass that reads camera details from the originals, the offer to
/// read the details of iCloud-only photos from the library's database, and that Photos-database
/// pass.
///
/// Lives on the interface thread. The library keeps the Apple Photos source with the others and
/// runs the steps all sources share (scan bookkeeping, notices, completions, snapshots, the reset);
/// this coordinator takes part in them through `LibraryWork`, and the library in its work through
/// the operations below. Both mark their changes on one publisher, which signals them together.
class ApplePhotosCoordinator : public QObject {
    Q_OBJECT

public:
    /// The pending offer to read camera details of iCloud-only photos from the Photos library.
    struct ICloudOffer {
        ICloudEstimate estimate;
        friend bool operator==(const ICloudOffer&, const ICloudOffer&) = default;
    };
    enum class ICloudOfferAnswer { choose, notNow };

    /// Restores the chosen package and its access, and joins `library`, which must outlive it.
    explicit ApplePhotosCoordinator(Library& library, QObject* parent = nullptr);
    /// Cancels the running passes; their results are dropped.
    ~ApplePhotosCoordinator() override;

    // State ---------------------------------------------------------------------------------------

    const HeaderPass& headerPass() const noexcept { return m_headerPass; }
    PhotoLibrary::Access photosAccess() const noexcept { return m_photosAccess; }
    bool hasPhotosLibraryFile() const noexcept { return m_hasPhotosLibraryFile; }
    bool readingICloudDetails() const noexcept { return m_readingICloudDetails; }
    /// While present, the offer sheet shows.
    const std::optional<ICloudOffer>& iCloudOffer() const noexcept { return m_iCloudOffer; }
    /// The user's words about the last Photos-database pass; absent after a success or a cancel.
    const std::optional<QString>& photosDatabaseMessage() const noexcept { return m_photosDatabaseMessage; }
    /// Neither the header pass nor the Photos-database pass runs.
    bool isIdle() const noexcept { return !m_headerTask && !m_databaseTask; }

    // Access and scan (ApplePhotosCoordinator.cpp) ----------------------------------------------

    /// Starts the Apple Photos scan unless one runs. Without a chosen Photos library it opens the
    /// chooser instead, which is how this platform asks for access; the pick then scans.
    void scanApplePhotos();
    /// Re-reads the access without asking and applies it when it changed.
    void refreshPhotosAccess();
    /// Apple Photos was scanned before and cannot be read now.
    bool applePhotosLacksAccess() const;
    /// Adopts a validated Photos library package as the library to read and the database pass's file.
    /// A library never scanned is scanned at once; the package in use is read for its database. A
    /// different package is scanned at once too, and replaces the one in use only when that scan
    /// has stored it. While Apple Photos scans, a scan of that same package goes on; a scan of
    /// another stops, and the package follows it.
    void adoptPackage(const std::filesystem::path& package, std::function<void()> completion);
    /// The store's sources are known, once after start-up, whichever read brought them first: a
    /// package handed over before then is adopted now, and the header pass resumes when photos wait
    /// for it.
    void sourcesRead();
    /// The header pass's coverage as a snapshot of the store read it.
    void applyCoverage(const HeaderPass::Coverage& coverage);
    /// Cancels both passes; a header pass that stepped aside does not start again.
    void cancelAll();
    /// Returns to the state of a first launch, once the stored choices are gone.
    void reset();

    // Passes (ApplePhotosPasses.cpp) --------------------------------------------------------------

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

signals:
    void headerPassChanged();
    void hasPhotosLibraryFileChanged(bool has);
    void photosAccessChanged(corvel::PhotoLibrary::Access access);
    void readingICloudDetailsChanged(bool reading);
    void iCloudOfferChanged();
    void photosDatabaseMessageChanged();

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
        ScanJob::Report progress;
        /// The library the scan reads.
        std::shared_ptr<PhotoLibrary> photos;
        /// The package it reads when that is not the one in use yet: adopted once the scan stored it.
        std::optional<std::filesystem::path> candidate;
    };

    /// How a scan's work ended.
    struct ScanEnd {
        /// The access of the package in use, when it refused the scan.
        std::optional<PhotoLibrary::Access> refused;
        ScanOutcome outcome;
    };

    /// The Apple Photos scan that runs or waits.
    struct CurrentScan {
        std::shared_ptr<std::atomic<bool>> cancelled;
        /// The package it reads.
        std::optional<std::filesystem::path> package;
        /// That package is not the one in use yet.
        bool isCandidate = false;
    };

    /// A package handed over while Apple Photos scanned or before the store's sources were read,
    /// adopted once that scan has stopped or they are known.
    struct HandedPackage {
        std::filesystem::path package;
        std::function<void()> completion;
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

    void mark(LibraryChange change) { m_library.publisher().mark(change); }
    void publish() { m_library.publisher().publish(); }
    void emitChanges(const LibraryChanges& changes);
    /// Sets `field` to `value`, marking `change` only when the value really changes.
    template <typename Field, typename Value> void update(Field& field, Value&& value, LibraryChange change)
    {
        if (field != value) {
            field = std::forward<Value>(value);
            mark(change);
        }
    }

    // Access and scan
    void restorePackage();
    /// Reads Apple Photos through `photos`, the library over `package`, from now on.
    void usePackage(const std::optional<std::filesystem::path>& package, std::shared_ptr<PhotoLibrary> photos);
    /// Keeps `package` as the chosen library across launches.
    void storePackage(const std::filesystem::path& package);
    /// Whether `package` is the package Apple Photos is read from.
    bool readsPackage(const std::filesystem::path& package) const;
    /// A package handed over while Apple Photos scans.
    void handOverDuringScan(const std::filesystem::path& package, std::function<void()> completion);
    /// Stops the running scan; `package` is adopted when it has stopped.
    void handOverAfterScan(const std::filesystem::path& package, std::function<void()> completion);
    /// Keeps `package` to be adopted later, in place of any kept before.
    void keepHandedPackage(const std::filesystem::path& package, std::function<void()> completion);
    void setAccess(PhotoLibrary::Access access);
    void applyAccess(PhotoLibrary::Access access);
    /// The follow-up work after a new access state.
    void afterAccessChange();
    /// Starts the header pass when photos wait for it.
    void resumeHeaderPassIfDue();
    /// Starts a scan that reads `photos`; `candidate` names its package when that is not yet the
    /// one in use.
    void startScan(std::shared_ptr<PhotoLibrary> photos, std::optional<std::filesystem::path> candidate);
    void startWaitingWork();
    void startScanJob(const WaitingScan& waiting);
    void finishScanJob(const WaitingScan& waiting, const ScanEnd& ended, const std::optional<ICloudEstimate>& estimate);
    /// A candidate whose scan stored its items becomes the package in use.
    void adoptScanned(const std::filesystem::path& package, std::shared_ptr<PhotoLibrary> photos);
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

    LibraryWork& m_library;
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
    /// The package `m_photoLibrary` reads; absent before one was chosen.
    std::optional<std::filesystem::path> m_package;
    std::optional<CurrentScan> m_currentScan;
    std::optional<HandedPackage> m_handedPackage;
    /// Whether Apple Photos has a stored record is known: the store's sources were read.
    bool m_sourcesRead = false;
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
};

} // namespace corvel
