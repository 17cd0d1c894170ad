#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <variant>

#include "readers/MovieAnswer.h"
#include "readers/MovieReaderProcess.h"

namespace corvel {

/// The movie readers of one scan: `corvel-movie-reader` processes that read movies' containers
/// for it, each held to its bounds by the operating system and by this side. A scan that reads no
/// movie starts none; each thread that reads movies gets one reader, started at its first movie and
/// used by it alone, and a new one after its reader was stopped. Dropping the value stops every
/// reader; a reader also ends by itself when this process ends or its socket closes. Safe from
/// several threads.
class MovieReaders {
public:
    using Limits = MovieReaderProcess::Limits;
    using Failure = MovieReaderProcess::Failure;
    using Read = MovieReaderProcess::Read;

    /// The reader program beside the running one, where the build and an installed copy put it.
    static std::filesystem::path besideThisProgram();

    explicit MovieReaders(std::filesystem::path program = besideThisProgram(), Limits limits = {});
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
    void replaceReaderOfThisThread(std::unique_ptr<MovieReaderProcess> reader);

    const std::filesystem::path m_program;
    const Limits m_limits;
    std::mutex m_mutex;
    std::unordered_map<std::thread::id, std::unique_ptr<MovieReaderProcess>> m_readers;
    bool m_startFailureLogged = false;
};

} // namespace corvel
