#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "readers/MovieReaderLauncher.h"
#include "readers/MovieReaderProcess.h"

namespace corvel {

/// The movie readers of one scan, which read movies' containers for it, each held to its bounds by
/// the operating system and by this side. A scan that reads no movie starts none; each thread that
/// reads movies gets one reader, started at its first movie and used by it alone, and a new one
/// after its reader was stopped. Dropping the value stops every reader. Safe from several threads.
class MovieReaders {
public:
    using Limits = MovieReaderProcess::Limits;
    using Failure = MovieReaderProcess::Failure;
    using Read = MovieReaderProcess::Read;

    explicit MovieReaders(Limits limits = {}, MovieReaderLauncher& launcher = MovieReaderLauncher::shared());
    MovieReaders(const MovieReaders&) = delete;
    MovieReaders& operator=(const MovieReaders&) = delete;
    ~MovieReaders();

    /// What the calling thread's reader tells of the movie open at `descriptor`, whose size was
    /// `size` when it was opened. A reader that fails is stopped; the next movie gets a new one.
    /// When no reader can be started, every read fails as unavailable, and the first says why in
    /// the log.
    Read read(int descriptor, std::int64_t size);

    const Limits& limits() const noexcept { return m_limits; }

private:
    MovieReaderProcess* readerOfThisThread();
    MovieReaderProcess* replaceReaderOfThisThread(std::unique_ptr<MovieReaderProcess> reader);

    const Limits m_limits;
    MovieReaderLauncher& m_launcher;
    std::mutex m_mutex;
    std::unordered_map<std::thread::id, std::unique_ptr<MovieReaderProcess>> m_readers;
    bool m_launchFailureLogged = false;
};

} // namespace corvel
