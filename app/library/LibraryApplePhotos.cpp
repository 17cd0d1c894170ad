#include "library/Library.h"

#include <QPointer>

#include "common/Background.h"
#include "common/ThreadPools.h"
#include "library/Bookmark.h"
#include "platform/ContinuousClock.h"
#include "platform/SystemLog.h"
#include "readers/photos/ApplePhotosHeader.h"
#include "readers/photos/ApplePhotosHeaderPass.h"
#include "readers/photos/ApplePhotosSource.h"
#include "readers/photos/ICloudSheet.h"
#include "readers/photos/PhotosDatabaseError.h"

namespace corvel {

namespace {

constexpr std::chrono::seconds flushInterval{1};

bool canRead(PhotoLibrary::Access access)
{
    return access == PhotoLibrary::Access::full || access == PhotoLibrary::Access::limited;
}

/// A probe of the pending photos of a first scan: how many originals are only in iCloud. Absent
/// when the scan was cancelled meanwhile: what was imported stays, and no offer follows.
std::optional<ICloudEstimate> takeEstimate(
    MediaStore& store, std::int64_t sourceId, PhotoLibrary& photos, const std::atomic<bool>& cancelled)
{
    const auto start = ContinuousClock::now();
    std::vector<std::string> pending;
    for (const MediaItem& item : store.items(sourceId)) {
        if (ApplePhotosHeader::isPending(item)) {
            pending.push_back(item.sourceItemId);
        }
    }
    ContinuousClock clock;
    const ICloudEstimate estimate = ICloudSheet::estimate(
        pending, [&](const std::vector<std::string>& ids) { return photos.headers(ids); }, ICloudSheet::probeBudget,
        clock, [&] { return cancelled.load(); });
    if (cancelled.load()) {
        return std::nullopt;
    }
    SystemLog::errorLine("scan", "iCloud estimate in " + SystemLog::secondsText(ContinuousClock::now() - start) + ": "
                                     + std::to_string(estimate.notLocal) + " of " + std::to_string(estimate.probed())
                                     + " sampled photos in iCloud only, " + std::to_string(estimate.failed)
                                     + " unreadable");
    return estimate;
}

std::optional<std::filesystem::path> bookmarkedPath(const Defaults::Data& data)
{
    if (auto resolved = Bookmark::resolve(data)) {
        return resolved;
    }
    return Bookmark::storedPath(data);
}

} // namespace

// Access --------------------------------------------------------------------------------------------

void Library::restorePhotosPackage()
{
    // A library file chosen before the package had a key of its own is the package.
    std::optional<Defaults::Data> data = m_choices->data(ChoiceKey::applePhotosPackage);
    if (!data) {
        data = m_choices->data(ChoiceKey::photosLibraryBookmark);
    }
    // A package that moved keeps its place: it then reads as chosen but unreadable.
    usePhotosPackage(data ? bookmarkedPath(*data) : std::nullopt);
}

void Library::usePhotosPackage(const std::optional<std::filesystem::path>& package)
{
    m_photoLibrary = m_importers.photoLibrary(package, m_paths.workFolder);
    m_tilePhotos->setPhotoLibrary(m_photoLibrary);
}

void Library::applyPhotosAccess(PhotoLibrary::Access access)
{
    if (m_photosAccess != access) {
        m_photosAccess = access;
        mark(photosAccessChange);
    }
    m_observedPhotosAccess = access;
    afterPhotosAccessChange();
    publish();
}

void Library::requestPhotosAccess()
{
    // Choosing the package is how this platform asks; the pick applies its access.
    if (m_photoLibrary->access() == PhotoLibrary::Access::notDetermined) {
        choosePhotosLibrary();
        return;
    }
    applyPhotosAccess(m_photoLibrary->requestAccess());
}

void Library::refreshPhotosAccess()
{
    const PhotoLibrary::Access access = m_photoLibrary->access();
    if (access == m_observedPhotosAccess) {
        return;
    }
    applyPhotosAccess(access);
}

void Library::afterPhotosAccessChange()
{
    if (!canRead(m_photosAccess) || !m_applePhotos.record) {
        return;
    }
    scheduleTilePick(m_applePhotos);
    resumeHeaderPassIfDue();
}

void Library::resumeHeaderPassIfDue()
{
    if (m_applePhotos.record && m_headerPass.coverage.pending > 0) {
        startHeaderPass(false);
    }
}

bool Library::applePhotosLacksAccess() const
{
    return m_applePhotos.record && !m_applePhotos.phase.isScanning()
           && (m_photosAccess == PhotoLibrary::Access::notDetermined || m_photosAccess == PhotoLibrary::Access::denied);
}

// Scan ----------------------------------------------------------------------------------------------

void Library::scanApplePhotos()
{
    const std::string& id = SourceState::applePhotosId;
    if (m_applePhotos.phase.isScanning() || !canStartWork(id)) {
        return;
    }
    if (m_photoLibrary->access() == PhotoLibrary::Access::notDetermined) {
        QPointer<Library> self(this);
        choosePhotosLibrary([self] {
            if (self && self->m_photoLibrary->access() != PhotoLibrary::Access::notDetermined) {
                self->scanApplePhotos();
            }
        });
        return;
    }
    const SourceState started = m_applePhotos;
    markScanning(id);
    if (!started.record) {
        m_firstScans.insert(id);
        mark(firstScansChange);
    }
    const bool takesEstimate = !started.record && !m_hasPhotosLibraryFile
                               && !m_choices->boolean(ChoiceKey::iCloudOfferDeclined).value_or(false);
    m_choices->set(ChoiceKey::scanRunning(id), true);
    if (NoticeList::clearFor(m_notices, id)) {
        mark(noticesChange);
    }
    m_scanTasks[id] = {std::make_shared<std::atomic<bool>>(false)};
    m_waitingScan = WaitingScan{started, takesEstimate};
    // The header pass writes the items a scan replaces: it steps aside, and the scan's follow-up
    // starts it again.
    if (m_headerTask) {
        m_headerTask->cancelled->store(true);
    }
    startWaitingApplePhotosWork();
    publish();
}

void Library::startWaitingApplePhotosWork()
{
    if (m_headerTask) {
        return;
    }
    if (m_waitingDatabasePass) {
        const WaitingDatabasePass waiting = *std::exchange(m_waitingDatabasePass, std::nullopt);
        startDatabasePass(waiting.package, waiting.sourceId);
        return;
    }
    if (m_databaseTask || !m_waitingScan) {
        return;
    }
    const WaitingScan waiting = *std::exchange(m_waitingScan, std::nullopt);
    startApplePhotosScanJob(waiting.started, waiting.takesEstimate);
}

void Library::startApplePhotosScanJob(const SourceState& started, bool takesEstimate)
{
    const std::string id = started.id;
    const std::shared_ptr<std::atomic<bool>> cancelled = m_scanTasks[id].cancelled;
    auto estimate = std::make_shared<std::optional<ICloudEstimate>>();
    std::shared_ptr<PhotoLibrary> photos = m_photoLibrary;
    ImportFunction import = [photos, takesEstimate, cancelled, estimate](
                                MediaStore& store, const ScanInput&, const MediaStore::ProgressCallback& progress) {
        const auto start = ContinuousClock::now();
        ApplePhotosSource source(photos->fetchAssets(), ApplePhotosSource::previousItems(store), sharedCountryFill());
        const auto result = store.importSource(source, flushInterval, progress);
        if (takesEstimate) {
            *estimate = takeEstimate(store, result.sourceId, *photos, *cancelled);
        }
        return " (pass one " + SystemLog::secondsText(ContinuousClock::now() - start) + ")";
    };
    auto job = std::make_shared<ScanJob>(
        m_store, ScanInput{id, started.kind, std::nullopt, m_paths.workFolder}, std::move(import), cancelled);
    struct Ended {
        PhotoLibrary::Access access;
        ScanOutcome outcome;
    };
    Background::run(
        m_pools.userInitiated(), this,
        [this, report = Background::Reporter(this), progress = queuedProgress(id), job, photos, store = m_store] {
            const PhotoLibrary::Access access = photos->requestAccess();
            if (!canRead(access)) {
                ScanOutcome refused;
                refused.summaryText = " (Photos access not allowed)";
                refused.snapshot = StoreSnapshot::read(*store);
                return Ended{access, refused};
            }
            report([this, access] { applyScannedAccess(access); });
            return Ended{access, job->run(progress, nullptr)};
        },
        [this, started, estimate](const Ended& ended) {
            if (!canRead(ended.access)) {
                finishRefusedApplePhotosScan(ended.access, ended.outcome, started);
                return;
            }
            finishScan(started.id, ended.outcome, started);
            offerICloudDetails(*estimate);
        });
}

void Library::applyScannedAccess(PhotoLibrary::Access access)
{
    if (m_photosAccess != access) {
        m_photosAccess = access;
        mark(photosAccessChange);
    }
    m_observedPhotosAccess = access;
    if (access == PhotoLibrary::Access::limited) {
        NoticeList::post(m_notices, Notice::photosLimitedAccess());
        mark(noticesChange);
    }
    publish();
}

void Library::finishRefusedApplePhotosScan(
    PhotoLibrary::Access access, const ScanOutcome& outcome, const SourceState& started)
{
    if (m_photosAccess != access) {
        m_photosAccess = access;
        mark(photosAccessChange);
    }
    m_observedPhotosAccess = access;
    // A chosen package that cannot be read is told even before a first scan: nobody refused
    // anything here, so silence would hide the problem.
    if (m_applePhotos.record || access == PhotoLibrary::Access::denied) {
        NoticeList::post(m_notices, Notice::photosNoAccess());
        mark(noticesChange);
    }
    finishScan(started.id, outcome, started);
}

void Library::completeApplePhotosWork()
{
    if (m_applePhotos.phase.isScanning() || m_readingICloudDetails
        || m_headerPass.status == HeaderPass::Status::running) {
        return;
    }
    const bool succeeded = !(m_headerPass.status == HeaderPass::Status::paused && m_headerPass.coverage.pending > 0);
    const std::string& id = SourceState::applePhotosId;
    if (const auto done = m_completion.headerPassFinished(id, succeeded)) {
        m_completedFirstScan = CompletedScan{*done, (m_completedFirstScan ? m_completedFirstScan->serial : 0) + 1};
        mark(completedFirstChange);
    }
    if (const auto done = m_rescanCompletion.headerPassFinished(id, succeeded)) {
        m_completedTileRescan = CompletedScan{*done, (m_completedTileRescan ? m_completedTileRescan->serial : 0) + 1};
        mark(completedRescanChange);
    }
    publish();
}

// Header pass ---------------------------------------------------------------------------------------

void Library::setHeaderStatus(HeaderPass::Status status)
{
    if (m_headerPass.status != status) {
        m_headerPass.status = status;
        mark(headerPassChange);
    }
}

void Library::startHeaderPass(bool resume)
{
    if (m_headerTask || !m_applePhotos.record) {
        return;
    }
    // A scan or a Photos-database pass starts the header pass itself when it has ended.
    if (m_applePhotos.phase.isScanning() || m_readingICloudDetails || !canStartWork(SourceState::applePhotosId)) {
        return;
    }
    const std::int64_t sourceId = m_applePhotos.record->id;
    if (resume) {
        m_choices->set(ChoiceKey::headerPaused, false);
    }
    if (m_choices->boolean(ChoiceKey::headerPaused).value_or(false)) {
        setHeaderStatus(HeaderPass::Status::paused);
        publish();
        return;
    }
    if (!canRead(m_photosAccess)) {
        return;
    }
    setHeaderStatus(HeaderPass::Status::running);
    const auto start = ContinuousClock::now();
    m_headerTask = PassTask{};
    const std::shared_ptr<std::atomic<bool>> cancelled = m_headerTask->cancelled;
    struct Ended {
        std::optional<std::int64_t> tried;
        std::chrono::nanoseconds elapsed;
        StoreSnapshot snapshot;
    };
    Background::run(
        m_pools.utility(), this,
        [this, report = Background::Reporter(this), store = m_store, photos = m_photoLibrary, sourceId, cancelled,
            start] {
            std::optional<std::int64_t> tried;
            try {
                tried = ApplePhotosHeaderPass::run(
                    *store, sourceId, [&](const std::vector<std::string>& ids) { return photos->headers(ids); },
                    [&] { return cancelled->load(); },
                    [&](const ApplePhotosHeaderPass::Progress&) {
                        report([this, coverage = StoreSnapshot::coverageOf(*store, sourceId)] {
                            applyHeaderProgress(coverage);
                        });
                    }).done;
            } catch (const std::exception&) {
                tried.reset();
            }
            return Ended{tried, ContinuousClock::now() - start, StoreSnapshot::read(*store)};
        },
        [this](const Ended& ended) { finishHeaderPass(ended.tried, ended.elapsed, ended.snapshot); });
    publish();
}

void Library::applyHeaderProgress(const std::optional<HeaderPass::Coverage>& coverage)
{
    if (coverage && m_headerPass.coverage != *coverage) {
        m_headerPass.coverage = *coverage;
        mark(headerPassChange);
    }
    raiseLiveGeneration();
    publish();
}

void Library::finishHeaderPass(
    std::optional<std::int64_t> tried, std::chrono::nanoseconds elapsed, const StoreSnapshot& snapshot)
{
    m_headerTask.reset();
    if (m_headerPass.status == HeaderPass::Status::running) {
        setHeaderStatus(HeaderPass::Status::idle);
    }
    ++m_reloadSerial;
    applySnapshot(snapshot);
    raiseScanGeneration();
    publish();
    completeApplePhotosWork();
    const HeaderPass::Coverage& held = m_headerPass.coverage;
    SystemLog::errorLine(
        "scan", std::string("header pass ") + (m_headerPass.status == HeaderPass::Status::paused ? "paused" : "ended")
                    + " after " + SystemLog::secondsText(elapsed) + ": tried " + std::to_string(tried.value_or(0))
                    + ", read " + std::to_string(held.read) + ", in iCloud only " + std::to_string(held.notLocal)
                    + ", failed " + std::to_string(held.failed) + ", not tried " + std::to_string(held.pending));
    startWaitingApplePhotosWork();
    continueResetWhenIdle();
}

void Library::pauseHeaderPass()
{
    m_choices->set(ChoiceKey::headerPaused, true);
    if (m_headerTask) {
        m_headerTask->cancelled->store(true);
    }
    // A pass that stepped aside for other work stays paused too.
    m_restartHeaderPass = false;
    setHeaderStatus(HeaderPass::Status::paused);
    publish();
    completeApplePhotosWork();
}

bool Library::canAddICloudDetails() const
{
    return m_applePhotos.record && m_headerPass.coverage.notLocal > 0 && !m_hasPhotosLibraryFile
           && !m_readingICloudDetails;
}

// iCloud details ------------------------------------------------------------------------------------

std::function<void()> Library::applePhotosFollowUp()
{
    return [self = QPointer<Library>(this)] {
        if (self) {
            self->startHeaderPass(false);
            self->completeApplePhotosWork();
        }
    };
}

void Library::offerICloudDetails(const std::optional<ICloudEstimate>& estimate)
{
    const bool declined = m_choices->boolean(ChoiceKey::iCloudOfferDeclined).value_or(false);
    if (m_applePhotos.record && estimate && canStartWork(SourceState::applePhotosId)
        && ICloudSheet::shouldOffer(*estimate, false, true, m_hasPhotosLibraryFile, declined)) {
        m_iCloudOfferAnswer.reset();
        m_iCloudOffer = ICloudOffer{*estimate};
        m_offerOpen = true;
        mark(iCloudOfferChange);
        publish();
        return;
    }
    readPhotosDatabase(applePhotosFollowUp());
}

void Library::answerICloudOffer(ICloudOfferAnswer answer)
{
    if (!m_iCloudOfferAnswer) {
        m_iCloudOfferAnswer = answer;
    }
    if (m_iCloudOffer) {
        m_iCloudOffer.reset();
        mark(iCloudOfferChange);
    }
    publish();
}

void Library::finishICloudOffer()
{
    // Only once per offer, and never for an offer the reset took away.
    if (!m_offerOpen || m_iCloudOffer) {
        return;
    }
    m_offerOpen = false;
    const std::optional<ICloudOfferAnswer> answer = std::exchange(m_iCloudOfferAnswer, std::nullopt);
    if (answer == ICloudOfferAnswer::choose) {
        choosePhotosLibrary(applePhotosFollowUp());
        return;
    }
    m_choices->set(ChoiceKey::iCloudOfferDeclined, true);
    readPhotosDatabase(applePhotosFollowUp());
}

void Library::forgetPhotosLibraryFile()
{
    m_choices->remove(ChoiceKey::photosLibraryBookmark);
    if (m_hasPhotosLibraryFile) {
        m_hasPhotosLibraryFile = false;
        mark(photosFileChange);
    }
}

void Library::readPhotosDatabase(std::function<void()> completion)
{
    std::optional<std::filesystem::path> package;
    if (const std::optional<Defaults::Data> data = m_choices->data(ChoiceKey::photosLibraryBookmark)) {
        package = Bookmark::resolve(*data);
        if (!package) {
            forgetPhotosLibraryFile();
        }
    }
    // One pass at a time, and none beside a scan of Apple Photos, whose end reads the file itself.
    const bool refused
        = m_readingICloudDetails || m_applePhotos.phase.isScanning() || !canStartWork(SourceState::applePhotosId);
    if (!package || !m_applePhotos.record || refused) {
        publish();
        if (completion) {
            completion();
        }
        return;
    }
    m_readingICloudDetails = true;
    mark(readingDetailsChange);
    m_databaseTask = PassTask{std::make_shared<std::atomic<bool>>(false), std::move(completion)};
    m_waitingDatabasePass = WaitingDatabasePass{*package, m_applePhotos.record->id};
    // The header pass writes the same items: it steps aside and starts again after this pass.
    if (m_headerTask) {
        m_headerTask->cancelled->store(true);
        m_restartHeaderPass = true;
    }
    startWaitingApplePhotosWork();
    publish();
}

void Library::startDatabasePass(const std::filesystem::path& package, std::int64_t sourceId)
{
    const std::shared_ptr<std::atomic<bool>> cancelled = m_databaseTask->cancelled;
    Background::run(
        m_pools.userInitiated(), this,
        [store = m_store, read = m_importers.photosDatabase, package, sourceId, workFolder = m_paths.workFolder,
            cancelled] {
            const auto start = ContinuousClock::now();
            DatabaseOutcome outcome;
            std::string logText;
            try {
                const PhotosDatabase::Result result = read(package, workFolder);
                if (cancelled->load()) {
                    throw ScanCancelled();
                }
                const std::int64_t filled = PhotosDatabase::apply(*store, sourceId, result.details);
                logText = "Photos database (schema " + result.schemaVersion.value_or("?") + "): "
                          + std::to_string(result.details.size()) + " assets with details, " + std::to_string(filled)
                          + " photos filled in " + SystemLog::secondsText(ContinuousClock::now() - start);
            } catch (const ScanCancelled&) {
                outcome.cancelled = true;
                logText = "Photos database: cancelled, nothing filled";
            } catch (const PhotosDatabaseError& error) {
                if (error.cause() == PhotosDatabaseError::Cause::unknownSchema) {
                    outcome.message = QStringLiteral("This Photos library has a format Corvel does not know, so camera "
                                                     "details come from files only.");
                    logText = std::string("Photos database refused: ") + error.what();
                } else {
                    outcome.message
                        = QStringLiteral("The Photos library could not be read. Camera details come from files only.");
                    logText = std::string("Photos database failed: ") + error.what();
                }
            } catch (const std::exception& error) {
                outcome.message
                    = QStringLiteral("The Photos library could not be read. Camera details come from files only.");
                logText = std::string("Photos database failed: ") + error.what();
            }
            SystemLog::errorLine("scan", logText);
            outcome.snapshot = StoreSnapshot::read(*store);
            return outcome;
        },
        [this](const DatabaseOutcome& outcome) { finishDatabasePass(outcome); });
}

void Library::finishDatabasePass(const DatabaseOutcome& outcome)
{
    if (outcome.cancelled) {
        forgetPhotosLibraryFile();
    }
    m_readingICloudDetails = false;
    mark(readingDetailsChange);
    std::function<void()> completion = m_databaseTask ? std::move(m_databaseTask->completion) : nullptr;
    m_databaseTask.reset();
    if (m_photosDatabaseMessage != outcome.message) {
        m_photosDatabaseMessage = outcome.message;
        mark(databaseMessageChange);
    }
    if (outcome.message) {
        NoticeList::post(m_notices, Notice::photosDatabase(*outcome.message));
        mark(noticesChange);
    }
    ++m_reloadSerial;
    applySnapshot(outcome.snapshot);
    raiseScanGeneration();
    publish();
    if (completion) {
        completion();
    }
    if (std::exchange(m_restartHeaderPass, false)) {
        startHeaderPass(false);
    }
    startWaitingApplePhotosWork();
    continueResetWhenIdle();
}

void Library::cancelICloudDetails()
{
    m_rescanCompletion.forget(SourceState::applePhotosId);
    if (m_databaseTask) {
        m_databaseTask->cancelled->store(true);
    }
}

} // namespace corvel
