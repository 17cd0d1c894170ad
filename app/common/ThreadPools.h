#pragma once

#include <QThreadPool>

namespace corvel {

/// The threads that long work runs on, one pool per priority, each at most as large as the machine
/// has cores: user-initiated (scans, the Photos-database pass, counting the statistics on screen),
/// utility at a lower thread priority (the Apple Photos header pass, tile photos) and background at
/// the lowest (counting ahead, one task at a time). Waits for every task when it goes.
class ThreadPools {
public:
    ThreadPools();
    ThreadPools(const ThreadPools&) = delete;
    ThreadPools& operator=(const ThreadPools&) = delete;
    ~ThreadPools();

    QThreadPool& userInitiated() { return m_userInitiated; }
    QThreadPool& utility() { return m_utility; }
    QThreadPool& background() { return m_background; }

    /// Waits until no task runs or waits in any pool.
    void waitForDone();

private:
    QThreadPool m_userInitiated;
    QThreadPool m_utility;
    QThreadPool m_background;
};

} // namespace corvel
