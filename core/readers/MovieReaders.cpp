#include "readers/MovieReaders.h"

#include <utility>

#include "platform/SystemLog.h"

namespace corvel {

std::filesystem::path MovieReaders::besideThisProgram()
{
    // The kernel's link names the program itself, with every symbolic link on the way resolved.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "corvel-movie-reader";
}

MovieReaders::MovieReaders(std::filesystem::path program, Limits limits)
    : m_program(std::move(program))
    , m_limits(limits)
{ }

MovieReaders::~MovieReaders() = default;

MovieReaders::Read MovieReaders::read(int descriptor, std::int64_t size)
{
    MovieReaderProcess* reader = readerOfThisThread();
    if (reader == nullptr) {
        std::string why;
        std::unique_ptr<MovieReaderProcess> started = MovieReaderProcess::start(m_program, m_limits, why);
        if (!started) {
            const std::lock_guard lock(m_mutex);
            if (!std::exchange(m_startFailureLogged, true)) {
                SystemLog::errorLine("scan", "the movie reader could not be started: " + why);
            }
            return Failure::unavailable;
        }
        reader = started.get();
        replaceReaderOfThisThread(std::move(started));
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

void MovieReaders::replaceReaderOfThisThread(std::unique_ptr<MovieReaderProcess> reader)
{
    const std::lock_guard lock(m_mutex);
    m_readers[std::this_thread::get_id()] = std::move(reader);
}

} // namespace corvel
