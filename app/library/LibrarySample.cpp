/*
 * Adds the sample library through the ordinary scan path, and removes it by deleting its stored
 * source on a pool thread before putting its state back to fresh.
 */
#include "library/Library.h"

#include "common/Background.h"
#include "common/ThreadPools.h"
#include "platform/SystemLog.h"

namespace corvel {

void Library::addSample()
{
    if (!canStartWork(m_sample.id) || m_sample.record || m_sample.phase.isScanning()) {
        return;
    }
    // The sample library sets no running mark: an interrupted one is simply gone at the next start.
    startScan(m_sample, false);
    publish();
}

void Library::removeSample()
{
    if (!m_sample.record || m_sample.phase.isScanning() || !canStartWork(m_sample.id)) {
        return;
    }
    const std::int64_t recordId = m_sample.record->id;
    // While the id is in this set canStartWork refuses it, so neither a scan nor a second removal
    // can start before the completion below erases it.
    m_removing.insert(m_sample.id);
    Background::run(
        m_pools.userInitiated(), this,
        [store = m_store, recordId] {
            try {
                store->deleteSource(recordId);
            } catch (const std::exception& error) {
                SystemLog::errorLine("scan", std::string("the sample library could not be deleted: ") + error.what());
            }
        },
        [this, recordId] {
            // The id leaves the set before the reset is continued, since a reset waits for running
            // work to stop.
            m_removing.erase(m_sample.id);
            forgetSourceData(recordId);
            replaceState(m_sample, SourceState::fresh(SourceKind::sample));
            raiseScanGeneration();
            publish();
            continueResetWhenIdle();
        });
}

} // namespace corvel
