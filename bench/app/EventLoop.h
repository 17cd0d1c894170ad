#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace corvel {

/// The longest time between two ticks of a 1 ms timer on the GUI thread: how long the event loop
/// stalled at worst while the probe lived.
class LoopProbe {
public:
    LoopProbe()
    {
        m_timer.setInterval(1);
        QObject::connect(
            &m_timer, &QTimer::timeout, &m_timer, [this] { m_longest = std::max(m_longest, m_clock.restart()); });
        m_clock.start();
        m_timer.start();
    }
    double longestMs() const { return static_cast<double>(m_longest); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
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
