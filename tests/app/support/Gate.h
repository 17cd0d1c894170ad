#pragma once

#include <condition_variable>
#include <mutex>

namespace corvel::test {

/// Holds back whoever waits on it while it is closed.
class Gate {
public:
    void close()
    {
        const std::lock_guard lock(m_mutex);
        m_open = false;
    }
    void open()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }
    void pass()
    {
        std::unique_lock lock(m_mutex);
        ++m_waiting;
        m_changed.wait(lock, [&] { return m_open; });
        --m_waiting;
    }
    /// Someone is held back.
    bool holds() const
    {
        const std::lock_guard lock(m_mutex);
        return m_waiting > 0;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = true;
    int m_waiting = 0;
};

/// Opens the gate when the test leaves, so that a failed check never leaves a worker waiting.
struct OpenOnExit {
    Gate& gate;
    ~OpenOnExit() { gate.open(); }
};

} // namespace corvel::test
