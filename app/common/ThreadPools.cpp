/*
 * Sizes the three pools and ranks them by thread priority.
 */
#include "common/ThreadPools.h"

#include <QThread>

namespace corvel {

ThreadPools::ThreadPools()
{
    const int cores = QThread::idealThreadCount();
    m_userInitiated.setMaxThreadCount(cores);
    m_utility.setMaxThreadCount(cores);
    m_utility.setThreadPriority(QThread::LowPriority);
    // A single thread makes these tasks run one after another.
    m_background.setMaxThreadCount(1);
    m_background.setThreadPriority(QThread::LowestPriority);
}

ThreadPools::~ThreadPools()
{
    // Drains every pool before the members are destroyed one by one.
    waitForDone();
}

void ThreadPools::waitForDone()
{
    m_userInitiated.waitForDone();
    m_utility.waitForDone();
    m_background.waitForDone();
}

} // namespace corvel
