#include "library/ApplePhotosCoordinator.h"

#include "common/Background.h"
#include "common/StoredChoices.h"
#include "common/ThreadPools.h"
#include "library/Bookmark.h"
#include "library/Library.h"
#include "platform/ContinuousClock.h"
#include "platform/SystemLog.h"
#include "readers/photos/ApplePhotosHeader.h"
#include "readers/photos/ApplePhotosSource.h"
#include "readers/photos/ICloudSheet.h"
#include "stats/DateRangeMemory.h"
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

/// The same folder however it is spelled; a package no longer found is another one.
bool isSamePackage(const std::optional<std::filesystem::path>& package, const std::filesystem::path& other)
{
    std::error_code error;
    return package && std::filesystem::equivalent(*package, other, error);
}

std::optional<std::filesystem::path> bookmarkedPath(const Defaults::Data& data)
{
    if (auto resolved = Bookmark::resolve(data)) {
        return resolved;
    }
    return Bookmark::storedPath(data);
}

} // namespace

ApplePhotosCoordinator::ApplePhotosCoordinator(Library& library, QObject* parent)
    : QObject(parent)
    , m_library(library.join(*this))
    , m_source(library.applePhotos())
    , m_store(library.sharedStore())
    , m_choices(library.choices())
    , m_pools(library.pools())
    , m_tilePhotos(library.tilePhotos())
    , m_importers(library.importers())
    , m_workFolder(library.workFolder())
{
    m_library.publisher().add(this, [this](const LibraryChanges& changes) { emitChanges(changes); });
    m_hasPhotosLibraryFile = m_choices.data(ChoiceKey::photosLibraryBookmark).has_value();
    restorePackage();
    m_photosAccess = m_photoLibrary->access();
    m_observedPhotosAccess = m_photosAccess;
}

ApplePhotosCoordinator::~ApplePhotosCoordinator()
{
    cancelAll();
}

void ApplePhotosCoordinator::emitChanges(const LibraryChanges& changes)
{
    if (changes.contains(LibraryChange::headerPass)) {
        emit headerPassChanged();
    }
    if (changes.contains(LibraryChange::photosLibraryFile)) {
        emit hasPhotosLibraryFileChanged(m_hasPhotosLibraryFile);
    }
    if (changes.contains(LibraryChange::photosAccess)) {
        emit photosAccessChanged(m_photosAccess);
    }
    if (changes.contains(LibraryChange::readingICloudDetails)) {
        emit readingICloudDetailsChanged(m_readingICloudDetails);
    }
    if (changes.contains(LibraryChange::iCloudOffer)) {
        emit iCloudOfferChanged();
    }
    if (changes.contains(LibraryChange::photosDatabaseMessage)) {
        emit photosDatabaseMessageChanged();
    }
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
    const std::optional<std::filesystem::path> package = data ? bookmarkedPath(*data) : std::nullopt;
    usePackage(package, m_importers.photoLibrary(package, m_workFolder));
}

void ApplePhotosCoordinator::usePackage(
    const std::optional<std::filesystem::path>& package, std::shared_ptr<PhotoLibrary> photos)
{
    m_package = package;
    m_photoLibrary = std::move(photos);
    m_tilePhotos.setPhotoLibrary(m_photoLibrary);
}

void ApplePhotosCoordinator::storePackage(const std::filesystem::path& package)
{
    // The package is both the library Apple Photos is read from and the file its database pass reads.
    const Defaults::Data bookmark = Bookmark::make(package);
    m_choices.set(ChoiceKey::applePhotosPackage, bookmark);
    m_choices.set(ChoiceKey::photosLibraryBookmark, bookmark);
    update(m_hasPhotosLibraryFile, true, LibraryChange::photosLibraryFile);
}

bool ApplePhotosCoordinator::readsPackage(const std::filesystem::path& package) const
{
    return isSamePackage(m_package, package);
}

void ApplePhotosCoordinator::setAccess(PhotoLibrary::Access access)
{
    update(m_photosAccess, access, LibraryChange::photosAccess);
    m_observedPhotosAccess = access;
}

void ApplePhotosCoordinator::applyAccess(PhotoLibrary::Access access)
{
    setAccess(access);
    afterAccessChange();
    publish();
}

void ApplePhotosCoordinator::refreshPhotosAccess()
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
    m_tilePhotos.schedulePick(Library::tileSource(m_source), m_store);
    resumeHeaderPassIfDue();
}

void ApplePhotosCoordinator::resumeHeaderPassIfDue()
{
    if (m_source.record && m_headerPass.coverage.pending > 0) {
        startHeaderPass(false);
    }
}

bool ApplePhotosCoordinator::applePhotosLacksAccess() const
{
    return m_source.record && !m_source.phase.isScanning()
           && (m_photosAccess == PhotoLibrary::Access::notDetermined || m_photosAccess == PhotoLibrary::Access::denied);
}

void ApplePhotosCoordinator::sourcesRead()
{
    m_sourcesRead = true;
    if (auto handed = std::exchange(m_handedPackage, std::nullopt)) {
        adoptPackage(handed->package, std::move(handed->completion));
    }
    resumeHeaderPassIfDue();
}

void ApplePhotosCoordinator::adoptPackage(const std::filesystem::path& package, std::function<void()> completion)
{
    // Whether the library in use was scanned, which decides how another package is taken, is known
    // only once the store's sources were read, a moment after start-up; without a library in use
    // there is nothing to keep.
    if (m_package && !m_sourcesRead) {
        keepHandedPackage(package, std::move(completion));
        return;
    }
    if (m_source.phase.isScanning()) {
        handOverDuringScan(package, std::move(completion));
        return;
    }
    if (m_source.record && !readsPackage(package)) {
        // Another library takes the place of the stored one only once its scan has stored it: a
        // package that cannot be read fails that scan, as a rescan fails, and leaves the library in
        // use and its items as they were. Its database is read after that scan, which starts the
        // passes that follow.
        startScan(m_importers.photoLibrary(package, m_workFolder), package);
        if (completion) {
            completion();
        }
        return;
    }
    storePackage(package);
    usePackage(package, m_importers.photoLibrary(package, m_workFolder));
    setAccess(m_photoLibrary->requestAccess());
    afterAccessChange();
    // Choosing the package is what connects Apple Photos here, however it came: from the chooser,
    // from another copy of Corvel or dropped on the window. A library never scanned is scanned now,
    // published with the new access in one change, so the tile never reads "not connected" on the
    // way; the database pass, refused beside that scan, follows it.
    if (!m_source.record) {
        scanApplePhotos();
    }
    readPhotosDatabase(std::move(completion));
}

void ApplePhotosCoordinator::handOverDuringScan(const std::filesystem::path& package, std::function<void()> completion)
{
    // Only another package stops the scan. A scan of this one reads it whole, and its end reads the
    // package's database, as a hand-over does; the package in use is chosen again as that file.
    const bool read
        = m_currentScan && !m_currentScan->cancelled->load() && isSamePackage(m_currentScan->package, package);
    if (!read) {
        handOverAfterScan(package, std::move(completion));
        return;
    }
    if (!m_currentScan->isCandidate) {
        storePackage(package);
    }
    publish();
    if (completion) {
        completion();
    }
}

void ApplePhotosCoordinator::handOverAfterScan(const std::filesystem::path& package, std::function<void()> completion)
{
    if (m_currentScan) {
        m_currentScan->cancelled->store(true);
    }
    keepHandedPackage(package, std::move(completion));
}

void ApplePhotosCoordinator::keepHandedPackage(const std::filesystem::path& package, std::function<void()> completion)
{
    // The last package handed over is the one the user wants: an earlier one waiting is dropped,
    // and its completion runs as for a pick that starts nothing.
    const std::optional<HandedPackage> earlier
        = std::exchange(m_handedPackage, HandedPackage{package, std::move(completion)});
    if (earlier && earlier->completion) {
        earlier->completion();
    }
}

// Scan ----------------------------------------------------------------------------------------------

void ApplePhotosCoordinator::scanApplePhotos()
{
    const std::string& id = SourceState::applePhotosId;
    if (m_source.phase.isScanning() || !m_library.canStartWork(id)) {
        return;
    }
    // Without a package there is nothing to read: the chooser asks for one, and its pick scans.
    if (m_photoLibrary->access() == PhotoLibrary::Access::notDetermined) {
        m_library.choosePhotosLibrary({});
        return;
    }
    startScan(m_photoLibrary, std::nullopt);
}

void ApplePhotosCoordinator::startScan(
    std::shared_ptr<PhotoLibrary> photos, std::optional<std::filesystem::path> candidate)
{
    if (m_source.phase.isScanning() || !m_library.canStartWork(SourceState::applePhotosId)) {
        return;
    }
    const SourceState started = m_source;
    const bool takesEstimate = !started.record && !m_hasPhotosLibraryFile
                               && !m_choices.boolean(ChoiceKey::iCloudOfferDeclined).value_or(false);
    LibraryWork::StartedScan scan = m_library.beginScan(started, candidate);
    m_currentScan = CurrentScan{scan.cancelled, candidate ? candidate : m_package, candidate.has_value()};
    m_waitingScan = WaitingScan{started, takesEstimate, std::move(scan.cancelled), std::move(scan.progress),
        std::move(photos), std::move(candidate)};
    // The header pass writes the items a scan replaces: it steps aside, and the scan's follow-up
    // starts it again.
    if (m_headerTask) {
        m_headerTask->cancelled->store(true);
    }
    startWaitingWork();
    publish();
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
    const std::shared_ptr<PhotoLibrary>& photos = waiting.photos;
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
    // A candidate is not the package in use: its access is not Apple Photos' access, and a
    // candidate that cannot be read fails its scan.
    const bool checksAccess = !waiting.candidate;
    Background::run(
        m_pools.userInitiated(), this,
        [this, report = Background::Reporter(this), progress = waiting.progress, job, photos, checksAccess,
            store = m_store] {
            if (checksAccess) {
                const PhotoLibrary::Access access = photos->requestAccess();
                if (!canRead(access)) {
                    ScanOutcome refused;
                    refused.summaryText = " (Photos access not allowed)";
                    refused.snapshot = StoreSnapshot::read(*store);
                    return ScanEnd{access, refused};
                }
                report([this, access] { applyScannedAccess(access); });
            }
            return ScanEnd{std::nullopt, job->run(progress, nullptr)};
        },
        [this, waiting, estimate](const ScanEnd& ended) { finishScanJob(waiting, ended, *estimate); });
}

void ApplePhotosCoordinator::finishScanJob(
    const WaitingScan& waiting, const ScanEnd& ended, const std::optional<ICloudEstimate>& estimate)
{
    m_currentScan.reset();
    if (ended.refused) {
        finishRefusedScan(*ended.refused, ended.outcome, waiting.started);
    } else {
        if (waiting.candidate && ended.outcome.end == ScanOutcome::End::succeeded) {
            adoptScanned(*waiting.candidate, waiting.photos);
        }
        m_library.finishScan(waiting.started, ended.outcome, waiting.candidate);
    }
    // A package handed over meanwhile is scanned before anything follows this scan: the passes
    // that would follow wait for that scan, which starts them when it ends.
    if (auto handed = std::exchange(m_handedPackage, std::nullopt)) {
        // The package in use, handed back after another stopped its scan, is read whole again.
        if (ended.outcome.end == ScanOutcome::End::cancelled && !waiting.candidate && m_source.record
            && readsPackage(handed->package)) {
            startScan(m_photoLibrary, std::nullopt);
        }
        adoptPackage(handed->package, std::move(handed->completion));
    }
    if (!ended.refused) {
        offerICloudDetails(estimate);
    }
}

void ApplePhotosCoordinator::adoptScanned(const std::filesystem::path& package, std::shared_ptr<PhotoLibrary> photos)
{
    storePackage(package);
    usePackage(package, std::move(photos));
    setAccess(m_photoLibrary->access());
    // The remembered dates were those of the library replaced.
    if (m_source.record) {
        DateRangeMemory(m_choices).save(std::nullopt, m_source.record->id);
    }
}

void ApplePhotosCoordinator::applyScannedAccess(PhotoLibrary::Access access)
{
    setAccess(access);
    publish();
}

void ApplePhotosCoordinator::finishRefusedScan(
    PhotoLibrary::Access access, const ScanOutcome& outcome, const SourceState& started)
{
    setAccess(access);
    // A chosen package that cannot be read is told even before a first scan: nobody refused
    // anything here, so silence would hide the problem.
    if (m_source.record || access == PhotoLibrary::Access::denied) {
        m_library.addNotice(Notice::photosNoAccess());
    }
    m_library.finishScan(started, outcome, std::nullopt);
}

void ApplePhotosCoordinator::completeWork()
{
    if (m_source.phase.isScanning() || m_readingICloudDetails || m_headerPass.status == HeaderPass::Status::running) {
        return;
    }
    m_library.applePhotosWorkEnded(
        !(m_headerPass.status == HeaderPass::Status::paused && m_headerPass.coverage.pending > 0));
    publish();
}

// Reset ---------------------------------------------------------------------------------------------

void ApplePhotosCoordinator::applyCoverage(const HeaderPass::Coverage& coverage)
{
    update(m_headerPass.coverage, coverage, LibraryChange::headerPass);
}

void ApplePhotosCoordinator::cancelAll()
{
    for (const auto* pass : {&m_headerTask, &m_databaseTask}) {
        if (*pass) {
            (*pass)->cancelled->store(true);
        }
    }
    m_restartHeaderPass = false;
    // A package handed over is not adopted after the work was stopped.
    m_handedPackage.reset();
}

void ApplePhotosCoordinator::reset()
{
    update(m_headerPass, HeaderPass{}, LibraryChange::headerPass);
    update(m_iCloudOffer, std::nullopt, LibraryChange::iCloudOffer);
    m_iCloudOfferAnswer.reset();
    m_offerOpen = false;
    m_restartHeaderPass = false;
    update(m_readingICloudDetails, false, LibraryChange::readingICloudDetails);
    update(m_photosDatabaseMessage, std::nullopt, LibraryChange::photosDatabaseMessage);
    update(m_hasPhotosLibraryFile, false, LibraryChange::photosLibraryFile);
    // The chosen package went with the other stored choices.
    restorePackage();
    update(m_photosAccess, m_photoLibrary->access(), LibraryChange::photosAccess);
}

} // namespace corvel
