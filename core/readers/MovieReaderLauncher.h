#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include <sys/types.h>

#include "platform/FileDescriptor.h"
#include "readers/MovieReaderProcess.h"

namespace corvel {

/// The launcher of movie readers: `corvel-movie-reader`, started once at the first movie any scan
/// reads, loads libavformat's libraries (well over a hundred on Debian, tens of milliseconds) a
/// single time and forks each scan's readers from that state, so that a reader starts in about a
/// millisecond. It never opens or reads a file itself. Each reader is a child of the launcher and
/// ends with it; the launcher ends when this process closes its socket, also when this process is
/// killed. Safe from several threads.
class MovieReaderLauncher {
public:
    /// The launcher of the reader program beside the running one, where the build and an installed
    /// copy put it; one for the whole process.
    static MovieReaderLauncher& shared();

    /// The reader program beside the running one.
    static std::filesystem::path besideThisProgram();

    explicit MovieReaderLauncher(std::filesystem::path program);
    MovieReaderLauncher(const MovieReaderLauncher&) = delete;
    MovieReaderLauncher& operator=(const MovieReaderLauncher&) = delete;
    ~MovieReaderLauncher();

    /// A new reader held to `limits`, ready for its first movie; null, with the reason in `why`,
    /// when none could be made. Starts the launcher when it is not running.
    std::unique_ptr<MovieReaderProcess> launch(const MovieReaderProcess::Limits& limits, std::string& why);

private:
    bool ensureStarted(std::string& why);
    std::unique_ptr<MovieReaderProcess> askForReader(const MovieReaderProcess::Limits& limits, std::string& why);
    void stop() noexcept;

    const std::filesystem::path m_program;
    std::mutex m_mutex;
    pid_t m_pid = 0;
    FileDescriptor m_process;
    FileDescriptor m_socket;
};

} // namespace corvel
