#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <variant>

#include <sys/types.h>

#include "platform/FileDescriptor.h"
#include "readers/MovieAnswer.h"

namespace corvel {

/// One running movie reader, spoken to over a Unix socket: it gets the open descriptor of one movie
/// at a time, never a path, and answers with a `MovieAnswer`. The reader limited itself before it
/// said it was ready (address space and CPU time, and a system call filter that leaves it no way to
/// open files, connect or start programs); this side holds the time limit on the wall clock and the
/// memory bound on the reader's resident size, and kills the reader past either. Every wait on the
/// reader has an end. Used by one thread at a time. Dropping the value kills the reader.
class MovieReaderProcess {
public:
    struct Limits {
        /// Wall-clock time one movie's read may take.
        std::chrono::milliseconds time{5000};
        /// Resident memory the reader may reach while it reads a movie. A real movie's details
        /// take a few megabytes.
        std::uint64_t memory = std::uint64_t{256} << 20;
    };

    enum class Failure {
        tookTooLong, ///< no answer within the time limit: the reader was killed
        neededTooMuchMemory, ///< the reader went past the memory bound: it was killed
        stopped, ///< the reader ended, or answered what no reader answers or another request than
                 ///< the one just sent: it was killed
        unavailable, ///< no reader could be started
    };

    using Read = std::variant<MovieAnswer, Failure>;

    /// A reader as the launcher made it: its process id, a descriptor of the process (which names
    /// it even after it ended), the socket to it and its memory figures under /proc, opened while
    /// the process was known to run.
    struct Launched {
        pid_t pid = 0;
        FileDescriptor process;
        FileDescriptor socket;
        FileDescriptor status;
    };

    MovieReaderProcess(Launched launched, Limits limits);
    MovieReaderProcess(const MovieReaderProcess&) = delete;
    MovieReaderProcess& operator=(const MovieReaderProcess&) = delete;
    ~MovieReaderProcess();

    /// How long a reader may take to limit itself and say it is ready, on a busy machine.
    static constexpr std::chrono::seconds readyTimeLimit{10};
    /// How long a killed process of the movie reader's may take to end. SIGKILL ends any process but
    /// one deep in the kernel (a read from a hung network disk); such a one is left to end in its
    /// own time.
    static constexpr std::chrono::seconds endTimeLimit{5};

    /// Waits until the reader says it is ready; false, with the reason in `why`, when it ended, did
    /// not say so in time or said why it could not limit itself.
    bool awaitReady(std::string& why);

    /// Reads the movie open at `descriptor`. After any failure, and after an answer that the
    /// reader needed too much memory, the reader is gone: `isRunning` is false.
    Read read(int descriptor, std::int64_t size);

    /// Whether the reader still runs.
    bool isRunning();

private:
    Read awaitAnswer(std::chrono::steady_clock::time_point deadline);
    Read receiveAnswer(std::uint32_t request);
    std::uint64_t residentBytes() const;
    Failure stop(Failure failure);
    void kill() noexcept;

    Launched m_process;
    Limits m_limits;
    std::uint32_t m_lastRequest = 0;
    bool m_running = true;
};

} // namespace corvel
