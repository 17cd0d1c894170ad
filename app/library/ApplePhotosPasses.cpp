/*
 * Two background passes fill camera details into the store: the header pass, which reads
 * originals, and the Photos-database pass. Each keeps a task with a shared cancel flag that the
 * interface thread sets and the worker reads; a finish method then clears the task, applies a
 * fresh store snapshot and starts whatever waited. A database pass makes a running header pass
 * stop first and restarts it afterwards. The iCloud offer goes through offer, answer and finish,
 * in that order, and leads to the chooser or the database pass, with the header pass as follow-up.
 */
#include "library/ApplePhotosCoordinator.h"

#include <QPointer>

#include "common/Background.h"
#include "common/StoredChoices.h"
#include "common/ThreadPools.h"
#include "library/Bookmark.h"
#include "platform/ContinuousClock.h"
#include "platform/SystemLog.h"
#include "readers/photos/ApplePhotosHeaderPass.h"
#include "readers/photos/ICloudSheet.h"
#include "readers/photos/PhotosDatabaseError.h"

namespace corvel {

namespace {

struct PassFailure {
    QString message;
    std::string logText;
};

// What the user reads and what the log keeps when the Photos-database pass fails: an unknown format
// is told apart, every other failure reads the same.
PassFailure passFailure(const std::exception& error)
{
    // The pointer form of the cast gives null for other exception types instead of throwing, so
    // those fall through to the general message.
    const auto* photos = dynamic_cast<const PhotosDatabaseError*>(&error);
    if (photos != nullptr && photos->cause() == PhotosDatabaseError::Cause::unknownSchema) {
        return {QStringLiteral(
                    "This Photos library has a format Corvel does not know, so camera details come from files only."),
            std::string("Photos database refused: ") + error.what()};
    }
    return {QStringLiteral("The Photos library could not be read. Camera details come from files only."),
        std::string("Photos database failed: ") + error.what()};
}

} // namespace

// Header pass ---------------------------------------------------------------------------------------

void ApplePhotosCoordinator::setHeaderStatus(HeaderPass::Status status)
{
    // Only marks the change; callers must publish it.
    update(m_headerPass.status, status, LibraryChange::headerPass);
}

void ApplePhotosCoordinator::startHeaderPass(bool resume)
{
    if (m_headerTask || !m_source.record) {
        return;
    }
    // A scan or a Photos-database pass starts the header pass itself when it has ended.
    if (m_source.phase.isScanning() || m_readingICloudDetails || !m_library.canStartWork(SourceState::applePhotosId)) {
        return;
    }
    const std::int64_t sourceId = m_source.record->id;
    if (resume) {
        m_choices.set(ChoiceKey::headerPaused, false);
    }
    // A choice never stored counts as not paused. A stored pause is shown as the status even
    // though no pass ran, for example after a relaunch.
    if (m_choices.boolean(ChoiceKey::headerPaused).value_or(false)) {
        setHeaderStatus(HeaderPass::Status::paused);
        publish();
        return;
    }
    if (!canRead(m_photosAccess)) {
        return;
    }
    setHeaderStatus(HeaderPass::Status::running);
    const auto start = ContinuousClock::now();
    // Each pass gets its own flag. The worker holds a shared copy, so the flag outlives the task,
    // and cancelling an earlier pass cannot stop this one.
    m_headerTask = PassTask{};
    const std::shared_ptr<std::atomic<bool>> cancelled = m_headerTask->cancelled;
    struct Ended {
        std::optional<std::int64_t> tried;
        std::chrono::nanoseconds elapsed;
        StoreSnapshot snapshot;
    };
    // The worker uses its own shared pointers to the store and the photo library, so a pass goes
    // on reading the library it began with even if `m_photoLibrary` is replaced meanwhile.
    // Coordinator state is touched only in the reports and the completion.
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
                        // The capture reads the coverage here on the worker, before the report is
                        // handed over; the reported step only applies it.
                        report([this, coverage = StoreSnapshot::coverageOf(*store, sourceId)] {
                            applyHeaderProgress(coverage);
                        });
                    }).done;
            } catch (const std::exception&) {
                // A failed pass ends like a finished one: the snapshot is still read, so items
                // stored before the failure appear, and the log counts 0 tried.
                tried.reset();
            }
            return Ended{tried, ContinuousClock::now() - start, StoreSnapshot::read(*store)};
        },
        [this](const Ended& ended) { finishHeaderPass(ended.tried, ended.elapsed, ended.snapshot); });
    publish();
}

void ApplePhotosCoordinator::applyHeaderProgress(const std::optional<HeaderPass::Coverage>& coverage)
{
    if (coverage) {
        applyCoverage(*coverage);
    }
    m_library.raiseLiveGeneration();
    publish();
}

void ApplePhotosCoordinator::finishHeaderPass(
    std::optional<std::int64_t> tried, std::chrono::nanoseconds elapsed, const StoreSnapshot& snapshot)
{
    // Cleared before the steps below, since `startHeaderPass` refuses and `isIdle` stays false
    // while a task exists.
    m_headerTask.reset();
    // A status of paused was set by `pauseHeaderPass` while the worker was still stopping, and
    // must survive its end.
    if (m_headerPass.status == HeaderPass::Status::running) {
        setHeaderStatus(HeaderPass::Status::idle);
    }
    m_library.applyChangedStore(snapshot);
    publish();
    completeWork();
    const HeaderPass::Coverage& held = m_headerPass.coverage;
    SystemLog::errorLine(
        "scan", std::string("header pass ") + (m_headerPass.status == HeaderPass::Status::paused ? "paused" : "ended")
                    + " after " + SystemLog::secondsText(elapsed) + ": tried " + std::to_string(tried.value_or(0))
                    + ", read " + std::to_string(held.read) + ", in iCloud only " + std::to_string(held.notLocal)
                    + ", failed " + std::to_string(held.failed) + ", not tried " + std::to_string(held.pending));
    // A database pass that made this pass step aside gets its turn here.
    startWaitingWork();
    m_library.continueResetWhenIdle();
}

void ApplePhotosCoordinator::pauseHeaderPass()
{
    // Stored, so later automatic calls of `startHeaderPass(false)` respect the pause. The task
    // itself stays until the worker sees the flag and `finishHeaderPass` clears it.
    m_choices.set(ChoiceKey::headerPaused, true);
    if (m_headerTask) {
        m_headerTask->cancelled->store(true);
    }
    // A pass that stepped aside for other work stays paused too.
    m_restartHeaderPass = false;
    setHeaderStatus(HeaderPass::Status::paused);
    publish();
    completeWork();
}

bool ApplePhotosCoordinator::canAddICloudDetails() const
{
    return m_source.record && m_headerPass.coverage.notLocal > 0 && !m_hasPhotosLibraryFile && !m_readingICloudDetails;
}

// iCloud details ------------------------------------------------------------------------------------

std::function<void()> ApplePhotosCoordinator::followUp()
{
    // The coordinator may be gone when the closure runs, hence the guarded pointer. The header
    // pass starts before `completeWork`, so that work is not recorded as complete while photos are
    // still to be read.
    return [self = QPointer<ApplePhotosCoordinator>(this)] {
        if (self) {
            self->startHeaderPass(false);
            self->completeWork();
        }
    };
}

void ApplePhotosCoordinator::offerICloudDetails(const std::optional<ICloudEstimate>& estimate)
{
    const bool declined = m_choices.boolean(ChoiceKey::iCloudOfferDeclined).value_or(false);
    if (m_source.record && estimate && m_library.canStartWork(SourceState::applePhotosId)
        && ICloudSheet::shouldOffer(*estimate, false, true, m_hasPhotosLibraryFile, declined)) {
        // An answer left from an earlier offer would otherwise win, because `answerICloudOffer`
        // keeps the first one.
        m_iCloudOfferAnswer.reset();
        m_iCloudOffer = ICloudOffer{*estimate};
        m_offerOpen = true;
        mark(LibraryChange::iCloudOffer);
        publish();
        return;
    }
    // Without a usable package this runs the follow-up at once, so the header pass still gets its
    // start.
    readPhotosDatabase(followUp());
}

void ApplePhotosCoordinator::answerICloudOffer(ICloudOfferAnswer answer)
{
    // If choose is followed by notNow as the sheet closes, choose stands.
    if (!m_iCloudOfferAnswer) {
        m_iCloudOfferAnswer = answer;
    }
    update(m_iCloudOffer, std::nullopt, LibraryChange::iCloudOffer);
    publish();
}

void ApplePhotosCoordinator::finishICloudOffer()
{
    // Only once per offer, and never for an offer the reset took away.
    if (!m_offerOpen || m_iCloudOffer) {
        return;
    }
    // Lowered before acting, so a repeated call returns early.
    m_offerOpen = false;
    const std::optional<ICloudOfferAnswer> answer = std::exchange(m_iCloudOfferAnswer, std::nullopt);
    if (answer == ICloudOfferAnswer::choose) {
        m_library.choosePhotosLibrary(followUp());
        return;
    }
    // No answer at all also lands here and counts as a lasting decline.
    m_choices.set(ChoiceKey::iCloudOfferDeclined, true);
    readPhotosDatabase(followUp());
}

void ApplePhotosCoordinator::forgetPhotosLibraryFile()
{
    // Leaves publishing to the caller.
    m_choices.remove(ChoiceKey::photosLibraryBookmark);
    update(m_hasPhotosLibraryFile, false, LibraryChange::photosLibraryFile);
}

void ApplePhotosCoordinator::readPhotosDatabase(std::function<void()> completion)
{
    std::optional<std::filesystem::path> package;
    if (const std::optional<Defaults::Data> data = m_choices.data(ChoiceKey::photosLibraryBookmark)) {
        package = Bookmark::resolve(*data);
        if (!package) {
            forgetPhotosLibraryFile();
        }
    }
    // One pass at a time, and none beside a scan of Apple Photos, whose end reads the file itself.
    const bool refused
        = m_readingICloudDetails || m_source.phase.isScanning() || !m_library.canStartWork(SourceState::applePhotosId);
    if (!package || !m_source.record || refused) {
        // Publishes the mark of a bookmark just forgotten, too.
        publish();
        if (completion) {
            completion();
        }
        return;
    }
    // Raised before anything starts, because it keeps `startHeaderPass` from beginning a new pass
    // while this one waits or runs.
    m_readingICloudDetails = true;
    mark(LibraryChange::readingICloudDetails);
    m_databaseTask = PassTask{std::make_shared<std::atomic<bool>>(false), std::move(completion)};
    m_waitingDatabasePass = WaitingDatabasePass{*package, m_source.record->id};
    // The header pass writes the same items: it steps aside and starts again after this pass.
    if (m_headerTask) {
        m_headerTask->cancelled->store(true);
        m_restartHeaderPass = true;
    }
    // Covers the case where no header pass runs; otherwise `finishHeaderPass` makes the same call
    // once that pass has stopped.
    startWaitingWork();
    publish();
}

void ApplePhotosCoordinator::startDatabasePass(const std::filesystem::path& package, std::int64_t sourceId)
{
    // Requires `m_databaseTask` to be set.
    const std::shared_ptr<std::atomic<bool>> cancelled = m_databaseTask->cancelled;
    Background::run(
        m_pools.userInitiated(), this,
        [store = m_store, read = m_importers.photosDatabase, package, sourceId, workFolder = m_workFolder, cancelled] {
            const auto start = ContinuousClock::now();
            DatabaseOutcome outcome;
            std::string logText;
            try {
                const PhotosDatabase::Result result = read(package, workFolder);
                // The reader gets no flag, so a cancel takes effect only once the read returns,
                // and before anything is written. One that arrives during `apply` no longer
                // counts: the pass ends as a success.
                if (cancelled->load()) {
                    throw ScanCancelled();
                }
                const std::int64_t filled = PhotosDatabase::apply(*store, sourceId, result.details);
                logText = "Photos database (schema " + result.schemaVersion.value_or("?") + "): "
                          + std::to_string(result.details.size()) + " assets with details, " + std::to_string(filled)
                          + " photos filled in " + SystemLog::secondsText(ContinuousClock::now() - start);
            } catch (const ScanCancelled&) {
                // The message stays empty, which also clears one left by an earlier failure.
                outcome.cancelled = true;
                logText = "Photos database: cancelled, nothing filled";
            } catch (const std::exception& error) {
                const PassFailure failure = passFailure(error);
                outcome.message = failure.message;
                logText = failure.logText;
            }
            SystemLog::errorLine("scan", logText);
            outcome.snapshot = StoreSnapshot::read(*store);
            return outcome;
        },
        [this](const DatabaseOutcome& outcome) { finishDatabasePass(outcome); });
}

void ApplePhotosCoordinator::finishDatabasePass(const DatabaseOutcome& outcome)
{
    if (outcome.cancelled) {
        forgetPhotosLibraryFile();
    }
    m_readingICloudDetails = false;
    mark(LibraryChange::readingICloudDetails);
    // Moved out before the reset destroys the task. The flag and task must both be cleared before
    // it runs, since the completion may start the header pass, which refuses while details are
    // being read.
    std::function<void()> completion = m_databaseTask ? std::move(m_databaseTask->completion) : nullptr;
    m_databaseTask.reset();
    update(m_photosDatabaseMessage, outcome.message, LibraryChange::photosDatabaseMessage);
    if (outcome.message) {
        m_library.addNotice(Notice::photosDatabase(*outcome.message));
    }
    m_library.applyChangedStore(outcome.snapshot);
    publish();
    if (completion) {
        completion();
    }
    // Does nothing more when the completion has already started the header pass. A pause during
    // this pass has lowered the flag, so nothing restarts then.
    if (std::exchange(m_restartHeaderPass, false)) {
        startHeaderPass(false);
    }
    startWaitingWork();
    m_library.continueResetWhenIdle();
}

void ApplePhotosCoordinator::cancelICloudDetails()
{
    m_library.forgetRescan(SourceState::applePhotosId);
    if (m_databaseTask) {
        // Only asks the worker to stop; the reading state lasts until `finishDatabasePass`, which
        // on a cancel also forgets the chosen library file.
        m_databaseTask->cancelled->store(true);
    }
}

} // namespace corvel
