#include "readers/MovieReaderProcess.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <limits>
#include <string_view>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "readers/MovieRequest.h"

extern char** environ;

namespace corvel {

namespace {

// How often the reader's resident size is looked at while it reads.
constexpr std::chrono::milliseconds watchInterval{10};
// How long a reader may take to load its libraries and limit itself, on a busy machine.
constexpr std::chrono::seconds startTimeLimit{20};
// The descriptor the reader finds its socket at.
constexpr int readerSocket = 3;

std::string errorText(int error)
{
    return std::string(std::strerror(error));
}

// Frees what posix_spawn's set-up holds, however far it got.
struct SpawnSetup {
    posix_spawn_file_actions_t actions{};
    posix_spawnattr_t attributes{};
    bool ready = false;

    SpawnSetup(int childSocket)
    {
        if (posix_spawn_file_actions_init(&actions) != 0) {
            return;
        }
        if (posix_spawnattr_init(&attributes) != 0) {
            posix_spawn_file_actions_destroy(&actions);
            return;
        }
        // The reader gets its end of the socket and nothing else of this process: the other
        // descriptors are closed, blocked signals unblocked and ignored ones back to their defaults.
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        ready = posix_spawn_file_actions_adddup2(&actions, childSocket, readerSocket) == 0
                && posix_spawn_file_actions_addclosefrom_np(&actions, readerSocket + 1) == 0
                && posix_spawnattr_setsigmask(&attributes, &none) == 0
                && posix_spawnattr_setsigdefault(&attributes, &all) == 0
                && posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
};

// Why a reader ended by itself: the CPU time it allows itself per movie is a time limit too.
MovieReaderProcess::Failure failureOfEnd(int status)
{
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU ? MovieReaderProcess::Failure::tookTooLong
                                                              : MovieReaderProcess::Failure::stopped;
}

} // namespace

std::unique_ptr<MovieReaderProcess> MovieReaderProcess::start(
    const std::filesystem::path& program, const Limits& limits, std::string& why)
{
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
        why = "no socket for it: " + errorText(errno);
        return nullptr;
    }
    FileDescriptor socket(pair[0]);
    const FileDescriptor childSocket(pair[1]);
    SpawnSetup setup(childSocket.get());
    if (!setup.ready) {
        why = "its start could not be prepared";
        return nullptr;
    }
    const std::string programText = program.string();
    const std::string memoryText = std::to_string(limits.memory);
    const std::string parentText = std::to_string(::getpid());
    std::array<char*, 4> arguments{const_cast<char*>(programText.c_str()), const_cast<char*>(memoryText.c_str()),
        const_cast<char*>(parentText.c_str()), nullptr};
    pid_t pid = 0;
    const int spawned
        = ::posix_spawn(&pid, programText.c_str(), &setup.actions, &setup.attributes, arguments.data(), environ);
    if (spawned != 0) {
        why = programText + ": " + errorText(spawned);
        return nullptr;
    }
    const std::string statusPath = "/proc/" + std::to_string(pid) + "/statm";
    FileDescriptor status(::open(statusPath.c_str(), O_RDONLY | O_CLOEXEC));
    std::unique_ptr<MovieReaderProcess> reader(
        new MovieReaderProcess(pid, std::move(socket), std::move(status), limits));
    if (!reader->awaitReady(why)) {
        return nullptr;
    }
    return reader;
}

MovieReaderProcess::MovieReaderProcess(pid_t pid, FileDescriptor socket, FileDescriptor status, Limits limits)
    : m_pid(pid)
    , m_socket(std::move(socket))
    , m_status(std::move(status))
    , m_limits(limits)
{ }

// The reader says it is ready once it has limited itself, so that its start does not count against
// the time limit of its first movie.
bool MovieReaderProcess::awaitReady(std::string& why)
{
    pollfd watched{m_socket.get(), POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&watched, 1, static_cast<int>(std::chrono::milliseconds(startTimeLimit).count()));
    } while (ready < 0 && errno == EINTR);
    std::uint8_t said = 0;
    if (ready > 0 && ::recv(m_socket.get(), &said, 1, MSG_DONTWAIT) == 1 && said == readyMark) {
        return true;
    }
    why = ready == 0 ? "it was not ready within " + std::to_string(startTimeLimit.count()) + " s"
                     : "it ended as it started";
    killAndReap();
    return false;
}

MovieReaderProcess::~MovieReaderProcess()
{
    killAndReap();
}

MovieReaderProcess::Read MovieReaderProcess::read(int descriptor, std::int64_t size)
{
    if (!isRunning()) {
        return Failure::stopped;
    }
    const auto deadline = std::chrono::steady_clock::now() + m_limits.time;
    MovieRequest request;
    request.timeLimitMilliseconds = static_cast<std::uint32_t>(std::clamp<std::chrono::milliseconds::rep>(
        m_limits.time.count(), 0, std::numeric_limits<std::uint32_t>::max()));
    request.fileSize = size;
    std::array<std::uint8_t, MovieRequest::size> message = request.encode();
    iovec part{message.data(), message.size()};
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(int))> control{};
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    header.msg_control = control.data();
    header.msg_controllen = control.size();
    cmsghdr* rights = CMSG_FIRSTHDR(&header);
    rights->cmsg_level = SOL_SOCKET;
    rights->cmsg_type = SCM_RIGHTS;
    rights->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(rights), &descriptor, sizeof(int));
    ssize_t sent = 0;
    do {
        sent = ::sendmsg(m_socket.get(), &header, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent != static_cast<ssize_t>(message.size())) {
        return stop(Failure::stopped);
    }
    return awaitAnswer(deadline);
}

MovieReaderProcess::Read MovieReaderProcess::awaitAnswer(std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return stop(Failure::tookTooLong);
        }
        if (residentBytes() > m_limits.memory) {
            return stop(Failure::neededTooMuchMemory);
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
        pollfd watched{m_socket.get(), POLLIN, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(std::min(left, watchInterval).count()));
        if (ready < 0 && errno != EINTR) {
            return stop(Failure::stopped);
        }
        if (ready <= 0) {
            continue;
        }
        // One byte more than an answer tells a longer message from one.
        std::array<std::uint8_t, MovieAnswer::size + 1> buffer{};
        const ssize_t got = ::recv(m_socket.get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
            continue;
        }
        if (got <= 0) {
            return failureOfEnd(killAndReap());
        }
        const std::optional<MovieAnswer> answer
            = MovieAnswer::decode(std::span(buffer).first(static_cast<std::size_t>(got)));
        if (!answer) {
            return stop(Failure::stopped);
        }
        // A reader whose peak went past the bound would say so of every movie after.
        if (answer->outcome == MovieAnswer::Outcome::neededTooMuchMemory) {
            killAndReap();
        }
        return *answer;
    }
}

std::uint64_t MovieReaderProcess::residentBytes() const
{
    std::array<char, 128> text{};
    const ssize_t got = ::pread(m_status.get(), text.data(), text.size() - 1, 0);
    if (got <= 0) {
        return 0;
    }
    const std::string_view fields(text.data(), static_cast<std::size_t>(got));
    const auto space = fields.find(' ');
    if (space == std::string_view::npos) {
        return 0;
    }
    std::uint64_t pages = 0;
    std::from_chars(fields.data() + space + 1, fields.data() + fields.size(), pages);
    return pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

bool MovieReaderProcess::isRunning()
{
    int status = 0;
    if (m_running && ::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_running = false;
    }
    return m_running;
}

MovieReaderProcess::Failure MovieReaderProcess::stop(Failure failure)
{
    killAndReap();
    return failure;
}

// The process is never reaped but here, so the id still names it when it is killed. Its status
// tells how it ended when it had ended before.
int MovieReaderProcess::killAndReap() noexcept
{
    int status = 0;
    if (!m_running) {
        return status;
    }
    m_running = false;
    ::kill(m_pid, SIGKILL);
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) { }
    return status;
}

} // namespace corvel
