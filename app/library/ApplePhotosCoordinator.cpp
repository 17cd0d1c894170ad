#include "library/ApplePhotosCoordinator.h"

#include <QPointer>

#include "common/Background.h"
#include "common/StoredChoices.h"
#include "common/ThreadPools.h"
#include "library/Bookmark.h"
#include "platform/ContinuousClock.h"
#include "platform/SystemLog.h"
#include "readers/photos/ApplePhotosHeader.h"
#include "readers/photos/ApplePhotosSource.h"
#include "readers/photos/ICloudSheet.h"
#include "tiles/TilePhotos.h"

namespace corvel {

namespace {

constexpr std::chrono::seconds flushInterval{1};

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

ApplePhotosCoordinator::ApplePhotosCoordinator(Host& host, const SourceState& source, Shared shared)
    : m_host(host)
    , m_source(source)
    , m_store(std::move(shared.store))
    , m_choices(shared.choices)
    , m_pools(shared.pools)
    , m_tilePhotos(shared.tilePhotos)
    , m_importers(shared.importers)
    , m_workFolder(std::move(shared.workFolder))
{
    m_hasPhotosLibraryFile = m_choices.data(ChoiceKey::photosLibraryBookmark).has_value();
    restorePackage();
    m_photosAccess = m_photoLibrary->access();
    m_observedPhotosAccess = m_photosAccess;
}

// Access --------------------------------------------------------------------------------------------

void ApplePhotosCoordinator::restorePackage()
{
    // A library file chosen before the package had a key of its own is the package.
    std::optional<Defaults::Data> data = m_choices.data(ChoiceKey::applePhotosPackage);
    if (!data) {
        data = m_choices.data(ChoiceKey::photosLibraryBookmark);
    }
    // A package that moved keeps its place: it then reads as chosen but unreadable.
    usePackage(data ? bookmarkedPath(*data) : std::nullopt);
}

void ApplePhotosCoordinator::usePackage(const std::optional<std::filesystem::path>& package)
{
    m_photoLibrary = m_importers.photoLibrary(package, m_workFolder);
    m_tilePhotos.setPhotoLibrary(m_photoLibrary);
}

void ApplePhotosCoordinator::setAccess(PhotoLibrary::Access access)
{
    update(m_photosAccess, access, photosAccessChange);
    m_observedPhotosAccess = access;
}

void ApplePhotosCoordinator::applyAccess(PhotoLibrary::Access access)
{
    setAccess(access);
    afterAccessChange();
    m_host.publish();
}

void ApplePhotosCoordinator::refreshAccess()
{
    const PhotoLibrary::Access access = m_photoLibrary->access();
    if (access == m_observedPhotosAccess) {
        return;
    }
    applyAccess(access);
}

void ApplePhotosCoordinator::afterAccessChange()
{
    if (!canRead(m_photosAccess) || !m_source.record) {
        return;
    }
    m_host.scheduleTilePick(m_source);
    resumeHeaderPassIfDue();
}

void ApplePhotosCoordinator::resumeHeaderPassIfDue()
{
    if (m_source.record && m_headerPass.coverage.pending > 0) {
        startHeaderPass(false);
    }
}

bool ApplePhotosCoordinator::lacksAccess() const
{
    return m_source.record && !m_source.phase.isScanning()
           && (m_photosAccess == PhotoLibrary::Access::notDetermined || m_photosAccess == PhotoLibrary::Access::denied);
}

void ApplePhotosCoordinator::adoptPackage(const std::filesystem::path& package, std::function<void()> completion)
{
    // The package is both the library Apple Photos is read from and the file its database pass reads.
    const Defaults::Data bookmark = Bookmark::make(package);
    m_choices.set(ChoiceKey::applePhotosPackage, bookmark);
    m_choices.set(ChoiceKey::photosLibraryBookmark, bookmark);
    update(m_hasPhotosLibraryFile, true, photosFileChange);
    usePackage(package);
    applyAccess(m_photoLibrary->requestAccess());
    readPhotosDatabase(std::move(completion));
}

// Scan ----------------------------------------------------------------------------------------------

void ApplePhotosCoordinator::scan()
{
    const std::string& id = SourceState::applePhotosId;
    if (m_source.phase.isScanning() || !m_host.canStartWork(id)) {
        return;
    }
    if (m_photoLibrary->access() == PhotoLibrary::Access::notDetermined) {
        QPointer<ApplePhotosCoordinator> self(this);
        m_host.showPhotosLibraryChooser([self] {
            if (self && self->m_photoLibrary->access() != PhotoLibrary::Access::notDetermined) {
                self->scan();
            }
        });
        return;
    }
    const SourceState started = m_source;
    const bool takesEstimate = !started.record && !m_hasPhotosLibraryFile
                               && !m_choices.boolean(ChoiceKey::iCloudOfferDeclined).value_or(false);
    std::shared_ptr<std::atomic<bool>> cancelled = m_host.beginScan(started, true);
    m_waitingScan = WaitingScan{started, takesEstimate, std::move(cancelled)};
    // The header pass writes the items a scan replaces: it steps aside, and the scan's follow-up
    // starts it again.
    if (m_headerTask) {
        m_headerTask->cancelled->store(true);
    }
    startWaitingWork();
    m_host.publish();
}

void ApplePhotosCoordinator::startWaitingWork()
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
    startScanJob(*std::exchange(m_waitingScan, std::nullopt));
}

void ApplePhotosCoordinator::startScanJob(const WaitingScan& waiting)
{
    const SourceState& started = waiting.started;
    const std::string id = started.id;
    auto estimate = std::make_shared<std::optional<ICloudEstimate>>();
    std::shared_ptr<PhotoLibrary> photos = m_photoLibrary;
    ImportFunction import = [photos, takesEstimate = waiting.takesEstimate, cancelled = waiting.cancelled, estimate](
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
        m_store, ScanInput{id, started.kind, std::nullopt, m_workFolder}, std::move(import), waiting.cancelled);
    struct Ended {
        PhotoLibrary::Access access;
        ScanOutcome outcome;
    };
    Background::run(
        m_pools.userInitiated(), this,
        [this, report = Background::Reporter(this), progress = m_host.queuedProgress(id), job, photos,
            store = m_store] {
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
                finishRefusedScan(ended.access, ended.outcome, started);
                return;
            }
            m_host.finishScan(started.id, ended.outcome, started);
            offerICloudDetails(*estimate);
        });
}

void ApplePhotosCoordinator::applyScannedAccess(PhotoLibrary::Access access)
{
    setAccess(access);
    m_host.publish();
}

void ApplePhotosCoordinator::finishRefusedScan(
    PhotoLibrary::Access access, const ScanOutcome& outcome, const SourceState& started)
{
    setAccess(access);
    // A chosen package that cannot be read is told even before a first scan: nobody refused
    // anything here, so silence would hide the problem.
    if (m_source.record || access == PhotoLibrary::Access::denied) {
        m_host.addNotice(Notice::photosNoAccess());
    }
    m_host.finishScan(started.id, outcome, started);
}

void ApplePhotosCoordinator::completeWork()
{
    if (m_source.phase.isScanning() || m_readingICloudDetails || m_headerPass.status == HeaderPass::Status::running) {
        return;
    }
    m_host.recordApplePhotosWorkEnd(
        !(m_headerPass.status == HeaderPass::Status::paused && m_headerPass.coverage.pending > 0));
    m_host.publish();
}

// Reset ---------------------------------------------------------------------------------------------

void ApplePhotosCoordinator::applyCoverage(const HeaderPass::Coverage& coverage)
{
    update(m_headerPass.coverage, coverage, headerPassChange);
}

void ApplePhotosCoordinator::cancelAll()
{
    for (const auto* pass : {&m_headerTask, &m_databaseTask}) {
        if (*pass) {
            (*pass)->cancelled->store(true);
        }
    }
    m_restartHeaderPass = false;
}

void ApplePhotosCoordinator::reset()
{
    update(m_headerPass, HeaderPass{}, headerPassChange);
    update(m_iCloudOffer, std::nullopt, iCloudOfferChange);
    m_iCloudOfferAnswer.reset();
    m_offerOpen = false;
    m_restartHeaderPass = false;
    update(m_readingICloudDetails, false, readingDetailsChange);
    update(m_photosDatabaseMessage, std::nullopt, databaseMessageChange);
    update(m_hasPhotosLibraryFile, false, photosFileChange);
    // The chosen package went with the other stored choices.
    restorePackage();
    update(m_photosAccess, m_photoLibrary->access(), photosAccessChange);
}

} // namespace corvel
