#include "library/Library.h"

#include "common/Background.h"
#include "common/ThreadPools.h"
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
    mark(resettingChange);
    for (auto& [id, task] : m_scanTasks) {
        task.cancelled->store(true);
    }
    m_applePhotosCoordinator->cancelAll();
    publish();
    continueResetWhenIdle();
}

void Library::continueResetWhenIdle()
{
    if (m_resetStep != ResetStep::stopping || !m_scanTasks.empty() || !m_removing.empty()
        || !m_applePhotosCoordinator->isIdle()) {
        return;
    }
    m_resetStep = ResetStep::clearing;
    // The store goes first: when it cannot be cleared, the choices and tile photos that describe
    // what it still holds stay with it.
    Background::run(
        m_pools.userInitiated(), this,
        [store = m_store, defaults = m_choices]() -> std::pair<bool, std::optional<std::string>> {
            try {
                AppReset::clearStore(*store);
            } catch (const std::exception& error) {
                return {false, std::string(error.what())};
            }
            try {
                defaults->removeAll();
            } catch (const DefaultsError& error) {
                return {true, std::string(error.what())};
            }
            return {true, std::nullopt};
        },
        [this](
            const std::pair<bool, std::optional<std::string>>& result) { finishReset(result.second, result.first); });
}

void Library::finishReset(const std::optional<std::string>& failure, bool storeCleared)
{
    if (failure) {
        SystemLog::errorLine("reset", "reset failed: " + *failure);
    }
    if (storeCleared) {
        m_tilePhotos->clearAll();
        m_tilePhotos->setEnabled(true, {}, m_store);
    }
    replaceState(m_lightroom, SourceState::fresh(SourceKind::lightroom));
    replaceState(m_applePhotos, SourceState::fresh(SourceKind::applePhotos));
    replaceState(m_sample, SourceState::fresh(SourceKind::sample));
    if (!m_folders.empty()) {
        m_folders.clear();
        mark(sourcesChange);
    }
    if (!m_firstScans.empty()) {
        m_firstScans.clear();
        mark(firstScansChange);
    }
    m_completion.cancel();
    m_rescanCompletion.cancel();
    if (!m_notices.empty()) {
        m_notices.clear();
        mark(noticesChange);
    }
    m_applePhotosCoordinator->reset();
    m_resetStep = ResetStep::none;
    mark(resettingChange);
    reload();
    raiseScanGeneration();
    raiseLiveGeneration();
    publish();
    emit resetFinished(!failure);
}

} // namespace corvel
