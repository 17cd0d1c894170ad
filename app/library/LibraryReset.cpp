#include "library/Library.h"

#include "common/Background.h"
#include "common/ThreadPools.h"
#include "library/ApplePhotosCoordinator.h"
#include "platform/DefaultsError.h"
#include "platform/SystemLog.h"
#include "store/AppReset.h"

namespace corvel {

void Library::reset()
{
    if (isResetting()) {
        return;
    }
    m_resetStep = ResetStep::stopping;
    mark(LibraryChange::resetting);
    for (auto& [id, task] : m_scanTasks) {
        task.cancelled->store(true);
    }
    if (m_applePhotosCoordinator) {
        m_applePhotosCoordinator->cancelAll();
    }
    publish();
    continueResetWhenIdle();
}

void Library::continueResetWhenIdle()
{
    if (m_resetStep != ResetStep::stopping || !m_scanTasks.empty() || !m_removing.empty()
        || (m_applePhotosCoordinator && !m_applePhotosCoordinator->isIdle())) {
        return;
    }
    m_resetStep = ResetStep::clearing;
    // The store goes first: when it cannot be cleared, the choices and tile photos that describe
    // what it still holds stay with it.
    using Result = std::pair<ResetOutcome, std::optional<std::string>>;
    Background::run(
        m_pools.userInitiated(), this,
        [store = m_store, defaults = m_choices]() -> Result {
            try {
                AppReset::clearStore(*store);
            } catch (const std::exception& error) {
                return {ResetOutcome::storeNotCleared, std::string(error.what())};
            }
            try {
                defaults->removeAll();
            } catch (const DefaultsError& error) {
                return {ResetOutcome::choicesNotRemoved, std::string(error.what())};
            }
            return {ResetOutcome::done, std::nullopt};
        },
        [this](const Result& result) { finishReset(result.first, result.second); });
}

void Library::finishReset(ResetOutcome outcome, const std::optional<std::string>& error)
{
    if (error) {
        SystemLog::errorLine("reset", "reset failed: " + *error);
    }
    // A store that could not be cleared still holds every source: the list stays as it was.
    const bool cleared = outcome != ResetOutcome::storeNotCleared;
    if (cleared) {
        returnToFirstLaunch();
    }
    m_resetStep = ResetStep::none;
    mark(LibraryChange::resetting);
    reload();
    if (cleared) {
        raiseScanGeneration();
        raiseLiveGeneration();
    }
    publish();
    emit resetFinished(outcome);
}

void Library::returnToFirstLaunch()
{
    m_tilePhotos->clearAll();
    m_tilePhotos->setEnabled(true, {}, m_store);
    replaceState(m_lightroom, SourceState::fresh(SourceKind::lightroom));
    replaceState(m_applePhotos, SourceState::fresh(SourceKind::applePhotos));
    replaceState(m_sample, SourceState::fresh(SourceKind::sample));
    if (!m_folders.empty()) {
        m_folders.clear();
        mark(LibraryChange::sources);
    }
    if (!m_firstScans.empty()) {
        m_firstScans.clear();
        mark(LibraryChange::firstScans);
    }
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

QString Library::resetFailureMessage(ResetOutcome outcome)
{
    switch (outcome) {
    case ResetOutcome::done:
        return {};
    case ResetOutcome::storeNotCleared:
        return QStringLiteral("Corvel could not remove its scan data, so your sources, choices and tile photos "
                              "stay as they were. Nothing in your libraries or folders was touched. Check that "
                              "there is free disk space, then reset again.");
    case ResetOutcome::choicesNotRemoved:
        return QStringLiteral("Your sources, scan data and tile photos were removed, but Corvel could not remove "
                              "your saved choices and locations. Nothing in your libraries or folders was touched. "
                              "Check that Corvel's settings folder can be written, then reset again.");
    }
    return {};
}

} // namespace corvel
