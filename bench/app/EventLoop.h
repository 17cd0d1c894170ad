#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <chrono>

#include <time.h>

namespace corvel {

/// The longest time between two ticks of a 1 ms timer on the GUI thread: how long the event loop
/// stalled at worst while the probe lived, and how much of that gap the GUI thread itself spent on
/// the processor. A long gap with little of its own time was the loaded machine's, not Corvel's; the
/// most time of its own the GUI thread spent in any one gap is Corvel's worst, however busy the
/// machine.
class LoopProbe {
public:
    LoopProbe()
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { tick(); });
        m_clock.start();
        m_lastCpu = threadCpuNanoseconds();
        m_timer.start();
    }
    double longestMs() const { return static_cast<double>(m_longest) / 1e6; }
    double longestCpuMs() const { return static_cast<double>(m_longestCpu) / 1e6; }
    double busiestCpuMs() const { return static_cast<double>(m_busiestCpu) / 1e6; }

private:
    static qint64 threadCpuNanoseconds()
    {
        timespec now{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
    }

    void tick()
    {
        const qint64 gap = m_clock.nsecsElapsed() - m_last;
        const qint64 cpu = threadCpuNanoseconds();
        if (gap > m_longest) {
            m_longest = gap;
            m_longestCpu = cpu - m_lastCpu;
        }
        m_busiestCpu = std::max(m_busiestCpu, cpu - m_lastCpu);
        m_last += gap;
        m_lastCpu = cpu;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_lastCpu = 0;
    qint64 m_longest = 0;
    qint64 m_longestCpu = 0;
    qint64 m_busiestCpu = 0;
};

/// Runs the event loop until `done` holds.
template <typename Done> void runEventsUntil(Done done)
{
    while (!done()) {
        QCoreApplication::processEvents();
        QThread::usleep(200);
    }
}

/// Runs the event loop until both pools are idle: a result arrives as an event and may start the
/// next count, so only a run of quiet rounds means the work is done.
inline void runEventsUntilQuiet(const QThreadPool& counting, const QThreadPool& ahead)
{
    int quiet = 0;
    while (quiet < 20) {
        QCoreApplication::processEvents();
        QThread::msleep(2);
        quiet = counting.activeThreadCount() == 0 && ahead.activeThreadCount() == 0 ? quiet + 1 : 0;
    }
}

} // namespace corvel
