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
    MovieReaderProcess* reader = readerOfThisThread();
    if (reader == nullptr) {
        std::string why;
        std::unique_ptr<MovieReaderProcess> launched = m_launcher.launch(m_limits, why);
        if (!launched) {
            const std::lock_guard lock(m_mutex);
            if (!std::exchange(m_launchFailureLogged, true)) {
                SystemLog::errorLine("scan", "no movie reader could be started: " + why);
            }
            return Failure::unavailable;
        }
        reader = replaceReaderOfThisThread(std::move(launched));
    }
    return reader->read(descriptor, size);
}

// Only the thread a reader belongs to uses it; the map itself is shared.
MovieReaderProcess* MovieReaders::readerOfThisThread()
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_readers.find(std::this_thread::get_id());
    return found != m_readers.end() && found->second->isRunning() ? found->second.get() : nullptr;
}

MovieReaderProcess* MovieReaders::replaceReaderOfThisThread(std::unique_ptr<MovieReaderProcess> reader)
{
    const std::lock_guard lock(m_mutex);
    std::unique_ptr<MovieReaderProcess>& slot = m_readers[std::this_thread::get_id()];
    slot = std::move(reader);
    return slot.get();
}

} // namespace corvel
