#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "readers/MovieReaderLauncher.h"
#include "readers/MovieReaderProcess.h"

namespace corvel {

/// The movie readers of one scan, which read movies' containers for it, each held to its bounds by
/// the operating system and by this side. A scan that reads no movie starts none. There are never
/// more readers than threads that read movies; each movie is read by an idle reader, or by a new
/// one when none is idle. New readers are started one at a time, so that a thread waiting for
/// one takes whichever reader is free first, a new one or one that has just read its movie. A
/// reader that fails is stopped, and a new one takes its place; a movie whose reader stopped
/// without an answer goes to another reader at once, once. Once a reader cannot be started, the
/// scan starts none again: the readers it has read on, and when none is left, each movie fails at
/// once. Dropping the value stops every reader. Safe from several threads.
class MovieReaders {
public:
    using Limits = MovieReaderProcess::Limits;
    using Failure = MovieReaderProcess::Failure;
    using Read = MovieReaderProcess::Read;

    explicit MovieReaders(Limits limits = {}, MovieReaderLauncher& launcher = MovieReaderLauncher::shared());
    MovieReaders(const MovieReaders&) = delete;
    MovieReaders& operator=(const MovieReaders&) = delete;
    ~MovieReaders();

    /// What a reader tells of the movie open at `descriptor`, whose size was `size` when it was
    /// opened. When no reader can be had, the read fails as unavailable; the failure to start one
    /// says why in the log, once.
    Read read(int descriptor, std::int64_t size);

    const Limits& limits() const noexcept { return m_limits; }

private:
    Read readOnce(int descriptor, std::int64_t size);
    std::unique_ptr<MovieReaderProcess> take();
    std::unique_ptr<MovieReaderProcess> launch(std::unique_lock<std::mutex>& lock);
    void giveBack(std::unique_ptr<MovieReaderProcess> reader);

    const Limits m_limits;
    MovieReaderLauncher& m_launcher;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::unique_ptr<MovieReaderProcess>> m_idle;
    std::set<std::thread::id> m_threads;
    std::size_t m_readers = 0;
    bool m_launching = false;
    bool m_launchFailed = false;
};

} // namespace corvel
