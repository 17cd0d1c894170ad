#include "readers/MovieReaders.h"

#include <string>
#include <utility>

#include "platform/SystemLog.h"

namespace corvel {

MovieReaders::MovieReaders(Limits limits, MovieReaderLauncher& launcher) : m_limits(limits), m_launcher(launcher)
{ }

MovieReaders::~MovieReaders() = default;

MovieReaders::Read MovieReaders::read(int descriptor, std::int64_t size)
{
    std::unique_ptr<MovieReaderProcess> reader = take();
    if (!reader) {
        return Failure::unavailable;
    }
    Read result = reader->read(descriptor, size);
    giveBack(std::move(reader));
    return result;
}

// An idle reader; else a new one when no other is being started and there are fewer readers than
// threads that read; else whichever comes free first.
std::unique_ptr<MovieReaderProcess> MovieReaders::take()
{
    std::unique_lock lock(m_mutex);
    m_threads.insert(std::this_thread::get_id());
    for (;;) {
        while (!m_idle.empty()) {
            std::unique_ptr<MovieReaderProcess> reader = std::move(m_idle.back());
            m_idle.pop_back();
            if (reader->isRunning()) {
                return reader;
            }
            --m_readers;
        }
        if (!m_launching && m_readers < m_threads.size()) {
            return launch(lock);
        }
        m_changed.wait(lock);
    }
}

// Starts a reader with the lock released, so that the others go on reading meanwhile.
std::unique_ptr<MovieReaderProcess> MovieReaders::launch(std::unique_lock<std::mutex>& lock)
{
    m_launching = true;
    ++m_readers;
    lock.unlock();
    std::string why;
    std::unique_ptr<MovieReaderProcess> reader = m_launcher.launch(m_limits, why);
    lock.lock();
    m_launching = false;
    if (!reader) {
        --m_readers;
        if (!std::exchange(m_launchFailureLogged, true)) {
            SystemLog::errorLine("scan", "no movie reader could be started: " + why);
        }
    }
    m_changed.notify_all();
    return reader;
}

void MovieReaders::giveBack(std::unique_ptr<MovieReaderProcess> reader)
{
    const std::lock_guard lock(m_mutex);
    if (reader->isRunning()) {
        m_idle.push_back(std::move(reader));
    } else {
        --m_readers;
    }
    m_changed.notify_one();
}

} // namespace corvel
