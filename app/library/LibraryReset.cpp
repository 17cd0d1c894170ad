/*
 * Returns the library to its first-launch state in steps held in m_resetStep: stopping, clearing,
 * then none. reset() asks running work to stop, and continueResetWhenIdle starts the clearing once
 * scans, folder removals and the Apple Photos coordinator are all idle. clearStoreAndChoices does
 * the slow part in the background and reports through a ResetEnd, from which finishReset updates
 * the state and emits resetFinished. The outcome and cause sent with it are what
 * resetFailureMessage turns into text.
 */
#include "library/Library.h"

#include "common/Background.h"
#include "common/ThreadPools.h"
#include "library/ApplePhotosCoordinator.h"
#include "platform/DefaultsError.h"
#include "platform/SystemLog.h"
#include "store/AppReset.h"
#include "store/AppResetError.h"

namespace corvel {

namespace {

Library::ResetCause resetCause(AppResetError::Cause cause)
{
    switch (cause) {
    case AppResetError::Cause::storeInUse:
        return Library::ResetCause::storeInUse;
    case AppResetError::Cause::diskFull:
        return Library::ResetCause::diskFull;
    case AppResetError::Cause::other:
        return Library::ResetCause::other;
    }
    // Reached only by a value outside the enumerators, which then counts as an unspecified cause.
    return Library::ResetCause::other;
}

const QString quitTheReader = QStringLiteral(
    "Quit any program that has Corvel's store (library.sqlite) open, such as a database browser or a backup");

// Each text joins a cause to the shared assurance that nothing was removed, so it fits only
// storeNotCleared. With diskFull it reads "The disk is full, so nothing was removed: …" and ends
// with the advice to free space.
QString storeNotClearedMessage(Library::ResetCause cause)
{
    const QString nothingChanged = QStringLiteral(
        "so nothing was removed: your sources, scan data, choices and tile photos stay as they were. Nothing in your "
        "libraries or folders was touched.");
    switch (cause) {
    case Library::ResetCause::storeInUse:
        return QStringLiteral("Another program is reading Corvel's store, ") + nothingChanged + u' ' + quitTheReader
               + QStringLiteral(", then reset again.");
    case Library::ResetCause::diskFull:
        return QStringLiteral("The disk is full, ") + nothingChanged
               + QStringLiteral(" Free some disk space, then reset again.");
    case Library::ResetCause::none:
    case Library::ResetCause::other:
        break;
    }
    return QStringLiteral("Corvel could not remove its scan data, ") + nothingChanged
           + QStringLiteral(" Check that there is free disk space and that Corvel's data folder can be written, then "
                            "reset again.");
}

// The counterpart for when the sources are gone but traces may remain in the store files. It asks
// for no second reset, because the clearing is repeated at the next start.
QString storeFilesNotClearedMessage(Library::ResetCause cause)
{
    const QString removed = QStringLiteral("Your sources, scan data, choices and tile photos were removed, but ");
    const QString notCleared = QStringLiteral(
        "what was removed may still lie in Corvel's store files on disk. Corvel clears it from them the next time it "
        "starts.");
    switch (cause) {
    case Library::ResetCause::storeInUse:
        return removed + QStringLiteral("another program began reading Corvel's store, so ") + notCleared + u' '
               + quitTheReader + QStringLiteral(", before then.");
    case Library::ResetCause::diskFull:
        return removed + QStringLiteral("the disk is full, so ") + notCleared
               + QStringLiteral(" Free some disk space before then.");
    case Library::ResetCause::none:
    case Library::ResetCause::other:
        break;
    }
    return removed + notCleared;
}

} // namespace

void Library::reset()
{
    if (isResetting()) {
        return;
    }
    m_resetStep = ResetStep::stopping;
    mark(LibraryChange::resetting);
    for (auto& [id, task] : m_scanTasks) {
        // Setting the flag only asks a scan to stop. Its entry stays in m_scanTasks, and the
        // clearing waits until that map is empty.
        task.cancelled->store(true);
    }
    if (m_applePhotosCoordinator) {
        m_applePhotosCoordinator->cancelAll();
    }
    publish();
    // With nothing running, no later event would move the reset on, so it is tried at once.
    continueResetWhenIdle();
}

void Library::continueResetWhenIdle()
{
    // May be called whenever some work ends: it acts only in the stopping step and only when all
    // work is over. With two scans and one removal pending, the calls before the last of them ends
    // return here.
    if (m_resetStep != ResetStep::stopping || !m_scanTasks.empty() || !m_removing.empty()
        || (m_applePhotosCoordinator && !m_applePhotosCoordinator->isIdle())) {
        return;
    }
    // Set before the background work starts, so a further call can't start a second clearing.
    m_resetStep = ResetStep::clearing;
    Background::run(
        m_pools.userInitiated(), this,
        [store = m_store, choices = m_choices] { return clearStoreAndChoices(*store, *choices); },
        [this](const ResetEnd& end) { finishReset(end); });
}

// Runs in the background, so it touches no member and gathers errors in its result; finishReset
// logs them.
Library::ResetEnd Library::clearStoreAndChoices(MediaStore& store, StoredChoices& choices)
{
    ResetEnd end;
    // The store goes first: when nothing could be removed from it, the choices and tile photos that
    // describe what it still holds stay with it. Once its sources are gone, the rest goes too.
    try {
        AppReset::clearStore(store);
    } catch (const AppResetError& error) {
        end.errors.emplace_back(error.what());
        end.cause = resetCause(error.cause());
        if (error.stage() == AppResetError::Stage::nothingRemoved) {
            end.outcome = ResetOutcome::storeNotCleared;
            return end;
        }
        // The sources are already gone at this stage, so the function goes on to the choices
        // instead of returning.
        end.outcome = ResetOutcome::storeFilesNotCleared;
    }
    try {
        choices.removeAll();
    } catch (const DefaultsError& error) {
        end.errors.emplace_back(error.what());
        // Replaces a storeFilesNotCleared outcome from above, while the errors of both steps stay
        // in the list.
        end.outcome = ResetOutcome::choicesNotRemoved;
    }
    return end;
}

void Library::finishReset(const ResetEnd& end)
{
    for (const std::string& error : end.errors) {
        SystemLog::errorLine("reset", "reset failed: " + error);
    }
    // Only storeNotCleared leaves the state as it was. After choicesNotRemoved, for example, the
    // store is empty, so the state in memory must be emptied as well.
    const bool cleared = end.outcome != ResetOutcome::storeNotCleared;
    if (cleared) {
        returnToFirstLaunch();
    }
    // The step ends before resetFinished is emitted, so a slot connected to it no longer finds a
    // reset under way.
    m_resetStep = ResetStep::none;
    mark(LibraryChange::resetting);
    reload();
    // The reload above happens either way, but the generations rise only when data was really
    // removed.
    if (cleared) {
        raiseScanGeneration();
        raiseLiveGeneration();
    }
    publish();
    emit resetFinished(end.outcome, end.cause);
}

void Library::returnToFirstLaunch()
{
    m_tilePhotos->clearAll();
    // Tile photos are switched back on whatever the setting was before the reset, and only after
    // the old ones are cleared.
    m_tilePhotos->setEnabled(true, {}, m_store);
    replaceState(m_lightroom, SourceState::fresh(SourceKind::lightroom));
    replaceState(m_applePhotos, SourceState::fresh(SourceKind::applePhotos));
    replaceState(m_sample, SourceState::fresh(SourceKind::sample));
    // Folders, first scans and notices are marked only if there was something to clear, so
    // publish() doesn't report a change where none took place.
    if (!m_folders.empty()) {
        m_folders.clear();
        mark(LibraryChange::sources);
    }
    if (!m_firstScans.empty()) {
        m_firstScans.clear();
        mark(LibraryChange::firstScans);
    }
    // Completions still pending belong to scans from before the reset and would otherwise be
    // reported for sources that are fresh again.
    m_completion.cancel();
    m_rescanCompletion.cancel();
    if (!m_notices.empty()) {
        m_notices.clear();
        mark(LibraryChange::notices);
    }
    if (m_applePhotosCoordinator) {
        m_applePhotosCoordinator->reset();
    }
}

QString Library::resetFailureMessage(ResetOutcome outcome, ResetCause cause)
{
    switch (outcome) {
    // An empty text means there is no failure to show.
    case ResetOutcome::done:
        return {};
    case ResetOutcome::storeNotCleared:
        return storeNotClearedMessage(cause);
    case ResetOutcome::storeFilesNotCleared:
        return storeFilesNotClearedMessage(cause);
    // The cause is not used here: it describes a failure of the store, not of the choices.
    case ResetOutcome::choicesNotRemoved:
        return QStringLiteral("Your sources, scan data and tile photos were removed, but Corvel could not remove "
                              "your saved choices and locations. Nothing in your libraries or folders was touched. "
                              "Check that Corvel's settings folder can be written, then reset again.");
    }
    return {};
}

} // namespace corvel
