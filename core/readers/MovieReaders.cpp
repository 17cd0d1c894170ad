#include "readers/MovieReaders.h"

#include <string>
#include <utility>

#include "platform/SystemLog.h"

namespace corvel {

MovieReaders::MovieReaders(Limits limits, MovieReaderLauncher& launcher) : m_limits(limits), m_launcher(launcher)
{ }

MovieReaders::~MovieReaders() = default;

// A reader can stop between two movies (killed from outside, its CPU time spent) just as it is
// handed the next: that movie is not to blame, and another reader reads it. A movie that stops a
// second reader too is left for the next scan.
MovieReaders::Read MovieReaders::read(int descriptor, std::int64_t size)
{
    const Read first = readOnce(descriptor, size);
    const auto* failure = std::get_if<Failure>(&first);
    return failure != nullptr && *failure == Failure::stopped ? readOnce(descriptor, size) : first;
}

MovieReaders::Read MovieReaders::readOnce(int descriptor, std::int64_t size)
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
// threads that read; else whichever comes free first; none once no reader can be started and none
// is left.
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
        if (m_launchFailed && m_readers == 0) {
            return nullptr;
        }
        if (!m_launchFailed && !m_launching && m_readers < m_threads.size()) {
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
        // Each further try would cost its own wait: the scan's other movies are kept without
        // their details, and read again at its next scan.
        if (!std::exchange(m_launchFailed, true)) {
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
    // Every waiting thread looks again: once no reader can be started, the last one gone leaves
    // them all without.
    m_changed.notify_all();
}

} // namespace corvel
