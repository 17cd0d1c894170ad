/*
 * Runs scans of the library's sources and turns their outcomes into source state, notices and
 * completions. A scan is recorded first, then its job runs on a pool thread and queues progress
 * back, and finishScan clears the record and applies the job's snapshot. Apple Photos scans go
 * through the coordinator, which uses beginScan and finishScan for the same bookkeeping. State
 * changes stay on the library's own thread; a cancel reaches the job through a shared atomic flag.
 */
#include "library/Library.h"

#include "common/Background.h"
#include "common/ThreadPools.h"
#include "library/ApplePhotosCoordinator.h"
#include "platform/ContinuousClock.h"
#include "platform/SystemLog.h"
#include "readers/LightroomError.h"

namespace corvel {

namespace {

// finishScan passes either a failed or an idle phase, so a cancelled scan is logged as idle, just
// like a successful one.
std::string phaseText(const Phase& phase)
{
    if (const auto title = phase.failedTitle()) {
        return "failed (\"" + title->toStdString() + "\")";
    }
    return "idle";
}

void logScanPhases(ScanPhases::Recorder& recorder, ContinuousClock::time_point start, const QString& sourceName)
{
    recorder.add("scan, total", ContinuousClock::now() - start);
    SystemLog::errorLines("scan", "scan phases of " + sourceName.toStdString(), recorder.reportLines());
}

// Picks the notice by rethrowing the stored error, so `error` must not be null. Other Lightroom
// causes and other exceptions leave the try block and reach the general notices below. Each path
// returns a notice, which is why finishScan can dereference the result.
std::optional<Notice> failureNotice(
    const std::exception_ptr& error, const SourceState& state, const std::optional<std::filesystem::path>& candidate)
{
    try {
        std::rethrow_exception(error);
    } catch (const LightroomError& lightroom) {
        if (lightroom.cause() == LightroomError::Cause::catalogChangedDuringCopy) {
            return Notice::lightroomBusy(state.id);
        }
        if (lightroom.cause() == LightroomError::Cause::unsupportedSchemaVersion) {
            return Notice::lightroomFormat(lightroom.version());
        }
    } catch (...) { }
    // A package handed over is not the source's library yet: the notice is about that package.
    if (candidate) {
        return Notice::packageReadFailed(*candidate);
    }
    return Notice::readFailed(state.displayName(), state.id, state.kind == SourceKind::folder);
}

} // namespace

// Singles out the same two Lightroom causes as failureNotice, so that the title on the source and
// the notice agree; a new cause needs a branch in both. Other errors get a title by the source's
// kind.
QString Library::failedTitle(const std::exception_ptr& error, SourceKind kind)
{
    try {
        std::rethrow_exception(error);
    } catch (const LightroomError& lightroom) {
        if (lightroom.cause() == LightroomError::Cause::catalogChangedDuringCopy) {
            return QStringLiteral("Lightroom was busy · scan again");
        }
        if (lightroom.cause() == LightroomError::Cause::unsupportedSchemaVersion) {
            return QStringLiteral("Unknown Lightroom format · nothing imported");
        }
    } catch (...) { }
    if (kind == SourceKind::applePhotos) {
        return QStringLiteral("Scan failed");
    }
    return kind == SourceKind::folder ? QStringLiteral("Folder could not be read")
                                      : QStringLiteral("Library could not be opened");
}

// A reset blocks every source, a removal only the one being removed.
bool Library::canStartWork(const std::string& id) const
{
    return !isResetting() && !m_removing.contains(id);
}

// The request is dropped silently when the source is unknown, already scanning or being removed,
// or when a reset runs. Lightroom without a library opens the chooser instead of scanning.
void Library::scan(const std::string& id)
{
    const SourceState* state = find(id);
    if (state == nullptr || state->phase.isScanning() || !canStartWork(id)) {
        return;
    }
    switch (state->kind) {
    case SourceKind::sample:
        return;
    case SourceKind::applePhotos:
        if (m_applePhotosCoordinator) {
            m_applePhotosCoordinator->scanApplePhotos();
        }
        return;
    case SourceKind::lightroom:
        if (!state->url) {
            chooseLightroomLibrary();
            return;
        }
        break;
    case SourceKind::folder:
        if (!state->url) {
            return;
        }
        break;
    }
    startScan(*state, true);
    publish();
}

// The returned function only queues work. It holds its own copy of the id, because a report can
// arrive after the caller's string is gone.
ScanJob::Report Library::queuedProgress(const std::string& id)
{
    // Reports come from the scan's thread; the state changes only on this one.
    return [this, report = Background::Reporter(this), id](
               const ImportProgress& progress) { report([this, id, progress] { applyProgress(id, progress); }); };
}

// For work whose job the library does not start itself. The caller has to end it with finishScan,
// which clears the running mark and the task recorded here.
Library::StartedScan Library::beginScan(
    const SourceState& started, const std::optional<std::filesystem::path>& candidate)
{
    return {recordScan(started, true, candidate), queuedProgress(started.id)};
}

// Returns the flag that cancelScan sets for the job to see. The library's share of it stays in
// m_scanTasks until finishScan erases the entry.
std::shared_ptr<std::atomic<bool>> Library::recordScan(
    const SourceState& started, bool setsRunningMark, const std::optional<std::filesystem::path>& candidate)
{
    const std::string& id = started.id;
    markScanning(id);
    // Without a record this is the source's first scan. applyProgress and finishScan look the id
    // up in this set to tell it from a rescan.
    if (!started.record) {
        m_firstScans.insert(id);
        mark(LibraryChange::firstScans);
    }
    // finishScan clears the mark however the scan ends. One still set at startup means the program
    // stopped in between, and checkInterruptedScans reports it.
    if (setsRunningMark) {
        m_choices->set(ChoiceKey::scanRunning(id), true);
    }
    if (NoticeList::clearFor(m_notices, id, candidate)) {
        mark(LibraryChange::notices);
    }
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    m_scanTasks[id] = {cancelled};
    return cancelled;
}

void Library::startScan(const SourceState& state, bool setsRunningMark)
{
    // A copy, because `state` may refer to the library's own entry, which changes while the scan
    // is recorded and run. The job and finishScan work with the source as it was at the start.
    const SourceState started = state;
    const std::string& id = started.id;
    std::shared_ptr<std::atomic<bool>> cancelled = recordScan(started, setsRunningMark, std::nullopt);
    auto job = std::make_shared<ScanJob>(m_store, ScanInput{id, started.kind, started.url, m_paths.workFolder},
        m_importers.forKind(started.kind), cancelled);
    const bool reportsPhases = started.kind != SourceKind::sample;
    Background::run(
        m_pools.userInitiated(), this,
        [job, started, reportsPhases, progress = queuedProgress(id)] {
            const auto start = ContinuousClock::now();
            ScanPhases::Recorder recorder;
            // Only a Lightroom job is handed the recorder, so a folder's log gets just the total
            // that logScanPhases adds.
            ScanOutcome outcome = job->run(progress, started.kind == SourceKind::lightroom ? &recorder : nullptr);
            if (reportsPhases) {
                logScanPhases(recorder, start, started.displayName());
            }
            return outcome;
        },
        [this, started](const ScanOutcome& outcome) { finishScan(started, outcome, std::nullopt); });
}

void Library::applyProgress(const std::string& id, const ImportProgress& progress)
{
    // A scan the reset has cancelled may still have reports on their way: the source they describe
    // is going, and the statistics have nothing new to count.
    if (isResetting()) {
        return;
    }
    setProgress(id, progress);
    const SourceState* state = find(id);
    // A rescan only moves its progress. A first scan also lets the statistics count what is stored
    // so far, and the phase check keeps a late report from doing so after the scan has ended.
    if (m_firstScans.contains(id) && state != nullptr && state->phase.isScanning()) {
        // The reload is repeated with each report until the new source's record shows up in the
        // state, and skipped from then on.
        if (!state->record) {
            reload();
        }
        raiseLiveGeneration();
    }
    publish();
}

// Every scan ends here, whether it succeeded, failed or was cancelled. The task and the first-scan
// entry go first, then the snapshot and the phase are applied, and publish follows so that the
// changes go out together. The reset is continued last, when this scan no longer counts as
// running.
void Library::finishScan(
    const SourceState& started, const ScanOutcome& outcome, const std::optional<std::filesystem::path>& candidate)
{
    const std::string& id = started.id;
    m_choices->set(ChoiceKey::scanRunning(id), false);
    m_scanTasks.erase(id);
    // The answer is kept here because the set can no longer give it further down.
    const bool wasFirstScan = m_firstScans.erase(id) > 0;
    if (wasFirstScan) {
        mark(LibraryChange::firstScans);
    }
    Phase phase = Phase::idle();
    // A cancelled scan falls through with the idle phase and no notice. A failed sample gets a
    // title but no notice.
    if (outcome.end == ScanOutcome::End::failed) {
        if (started.kind == SourceKind::sample) {
            phase = Phase::failed(QStringLiteral("The sample library could not be made"));
        } else {
            phase = Phase::failed(failedTitle(outcome.error, started.kind));
            NoticeList::post(m_notices, *failureNotice(outcome.error, started, candidate));
            mark(LibraryChange::notices);
        }
    }
    // A reload begun earlier carries an older picture of the store; the raised serial makes it be
    // dropped instead of overwriting this snapshot.
    ++m_reloadSerial;
    applySnapshot(outcome.snapshot);
    setPhase(id, phase);
    for (const std::int64_t replaced : outcome.replacedSources) {
        forgetSourceData(replaced);
    }
    // Looked up afresh, because `started` still holds the record from before the scan, which is
    // empty after a first one.
    const SourceState* state = find(id);
    const bool succeeded = outcome.end == ScanOutcome::End::succeeded && state != nullptr && state->record;
    if (succeeded) {
        scheduleTilePick(*state);
    }
    const bool isApplePhotos = id == SourceState::applePhotosId;
    // A success counts for one tracker only: after a first scan the rescan tracker is told false.
    // Apple Photos is flagged because a header pass can follow its scan, and the end of that pass
    // arrives through applePhotosWorkEnded.
    recordCompletions(m_completion.scanFinished(id, wasFirstScan, succeeded, isApplePhotos),
        m_rescanCompletion.scanFinished(id, succeeded && !wasFirstScan, isApplePhotos));
    // A cancelled rescan rolled back: nothing stored changed. A cancelled first scan removed what
    // it had committed.
    if (outcome.end != ScanOutcome::End::cancelled || (wasFirstScan && outcome.storedItems)) {
        raiseScanGeneration();
    }
    reportScanEnd(id, outcome, phase);
    publish();
    noteSourcesRead();
    continueResetWhenIdle();
}

// Called after the snapshot is applied, so the counts logged are the new ones. The id replaces the
// name if the source is no longer listed.
void Library::reportScanEnd(const std::string& id, const ScanOutcome& outcome, const Phase& phase)
{
    SystemLog::errorLine("scan", "tile counts refreshed in " + SystemLog::secondsText(outcome.snapshotTime));
    const SourceState* state = find(id);
    const std::string name = state != nullptr ? state->displayName().toStdString() : id;
    const std::int64_t photos = state != nullptr ? state->photoCount : 0;
    const std::int64_t videos = state != nullptr ? state->videoCount : 0;
    const std::string summary = outcome.end == ScanOutcome::End::succeeded ? outcome.summaryText : std::string();
    SystemLog::errorLine("scan", "scan ended: " + name + ": " + phaseText(phase) + ", " + std::to_string(photos)
                                     + " photos, " + std::to_string(videos) + " videos" + summary);
}

void Library::rescan(const std::string& id)
{
    if (id == SourceState::applePhotosId) {
        if (m_applePhotosCoordinator) {
            m_applePhotosCoordinator->scanApplePhotos();
        }
    } else {
        scan(id);
    }
    const SourceState* state = find(id);
    // scan does not say whether it started anything, so the phase is read back. Without a record
    // it is a first scan, which m_completion follows instead.
    if (state != nullptr && state->phase.isScanning() && state->record) {
        m_rescanCompletion.start(id);
    }
}

// Only raises the flag: the source stays in its scanning phase until the job has stopped and
// finishScan runs. Without an id the Lightroom source is meant.
void Library::cancelScan(const std::optional<std::string>& id)
{
    const std::string target = id.value_or(SourceState::lightroomId);
    m_rescanCompletion.forget(target);
    if (const auto task = m_scanTasks.find(target); task != m_scanTasks.end()) {
        task->second.cancelled->store(true);
    }
}

bool Library::isBusyElsewhere(const std::string& id) const
{
    for (const SourceState& state : allSources()) {
        if (state.id != id && state.phase.isScanning()) {
            return true;
        }
    }
    // The two passes below belong to Apple Photos, so for that source they are not elsewhere. With
    // a header pass running and nothing scanning, a folder gets true and Apple Photos gets false.
    if (id == SourceState::applePhotosId) {
        return false;
    }
    return readingICloudDetails() || applePhotosHeaderPass().status == HeaderPass::Status::running;
}

void Library::resetRescanCompletion()
{
    m_rescanCompletion.reset();
}

void Library::applePhotosWorkEnded(bool succeeded)
{
    const std::string& id = SourceState::applePhotosId;
    recordCompletions(
        m_completion.headerPassFinished(id, succeeded), m_rescanCompletion.headerPassFinished(id, succeeded));
}

void Library::forgetRescan(const std::string& id)
{
    m_rescanCompletion.forget(id);
}

void Library::applyChangedStore(const StoreSnapshot& snapshot)
{
    ++m_reloadSerial;
    applySnapshot(snapshot);
    raiseScanGeneration();
}

void Library::recordCompletions(
    const std::optional<std::string>& firstScan, const std::optional<std::string>& tileRescan)
{
    // The serial tells two completions of one source apart.
    if (firstScan) {
        // Each of the two fields counts for itself, from 1. If the same source completes twice in
        // a row, the serials 1 and 2 make the values differ.
        m_completedFirstScan = CompletedScan{*firstScan, (m_completedFirstScan ? m_completedFirstScan->serial : 0) + 1};
        mark(LibraryChange::completedFirstScan);
    }
    if (tileRescan) {
        m_completedTileRescan
            = CompletedScan{*tileRescan, (m_completedTileRescan ? m_completedTileRescan->serial : 0) + 1};
        mark(LibraryChange::completedTileRescan);
    }
}

} // namespace corvel
