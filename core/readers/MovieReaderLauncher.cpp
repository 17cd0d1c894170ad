#include "readers/MovieReaderLauncher.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/SocketMessage.h"
#include "readers/MovieReaderMessages.h"

extern char** environ;

namespace corvel {

namespace {

// The descriptor the launcher finds its socket at.
constexpr int launcherSocket = 3;
// How long the launcher may take to load its libraries, on a busy machine.
constexpr int startTimeLimitMilliseconds = 30000;

std::string errorText(int error)
{
    return std::string(std::strerror(error));
}

// Frees what posix_spawn's set-up holds.
struct SpawnSetup {
    posix_spawn_file_actions_t actions{};
    posix_spawnattr_t attributes{};
    bool ready = false;

    explicit SpawnSetup(int childSocket)
    {
        if (posix_spawn_file_actions_init(&actions) != 0) {
            return;
        }
        if (posix_spawnattr_init(&attributes) != 0) {
            posix_spawn_file_actions_destroy(&actions);
            return;
        }
        // The launcher gets its end of the socket and nothing else of this process: the other
        // descriptors are closed, blocked signals unblocked and ignored ones back to their defaults.
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        ready = posix_spawn_file_actions_adddup2(&actions, childSocket, launcherSocket) == 0
                && posix_spawn_file_actions_addclosefrom_np(&actions, launcherSocket + 1) == 0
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

bool awaitReady(int socket)
{
    pollfd watched{socket, POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&watched, 1, startTimeLimitMilliseconds);
    } while (ready < 0 && errno == EINTR);
    std::uint8_t said = 0;
    return ready > 0 && ::recv(socket, &said, 1, MSG_DONTWAIT) == 1 && said == readyMark;
}

} // namespace

MovieReaderLauncher& MovieReaderLauncher::shared()
{
    // Never destroyed: a scan still running when the process exits may be asking it for a reader.
    // The launcher ends with the process all the same, when the socket closes.
    static MovieReaderLauncher* const launcher = new MovieReaderLauncher(besideThisProgram());
    return *launcher;
}

std::filesystem::path MovieReaderLauncher::besideThisProgram()
{
    // The kernel's link names the program itself, with every symbolic link on the way resolved.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "corvel-movie-reader";
}

MovieReaderLauncher::MovieReaderLauncher(std::filesystem::path program) : m_program(std::move(program))
{ }

MovieReaderLauncher::~MovieReaderLauncher()
{
    stop();
}

std::unique_ptr<MovieReaderProcess> MovieReaderLauncher::launch(
    const MovieReaderProcess::Limits& limits, std::string& why)
{
    std::unique_ptr<MovieReaderProcess> reader;
    {
        const std::lock_guard lock(m_mutex);
        if (!ensureStarted(why)) {
            return nullptr;
        }
        reader = askForReader(limits, why);
        // A launcher that ended since it last answered is started again, once.
        if (!reader && m_pid == 0 && ensureStarted(why)) {
            reader = askForReader(limits, why);
        }
    }
    return reader && reader->awaitReady(why) ? std::move(reader) : nullptr;
}

bool MovieReaderLauncher::ensureStarted(std::string& why)
{
    if (m_pid != 0) {
        return true;
    }
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
        why = "no socket for it: " + errorText(errno);
        return false;
    }
    FileDescriptor socket(pair[0]);
    FileDescriptor childSocket(pair[1]);
    const SpawnSetup setup(childSocket.get());
    if (!setup.ready) {
        why = "its start could not be prepared";
        return false;
    }
    const std::string program = m_program.string();
    std::array<char*, 2> arguments{const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    const int spawned
        = ::posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attributes, arguments.data(), environ);
    if (spawned != 0) {
        why = program + ": " + errorText(spawned);
        return false;
    }
    // Only the launcher holds its end now, so that its end closes the socket.
    childSocket = FileDescriptor();
    m_pid = pid;
    m_socket = std::move(socket);
    if (!awaitReady(m_socket.get())) {
        stop();
        why = program + " did not start";
        return false;
    }
    return true;
}

std::unique_ptr<MovieReaderProcess> MovieReaderLauncher::askForReader(
    const MovieReaderProcess::Limits& limits, std::string& why)
{
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
        why = "no socket for a reader: " + errorText(errno);
        return nullptr;
    }
    FileDescriptor socket(pair[0]);
    const FileDescriptor readerSocket(pair[1]);
    LaunchRequest request;
    request.memoryBound = limits.memory;
    std::optional<SocketMessage> answer;
    if (SocketMessage::send(m_socket.get(), request.encode(), readerSocket.get())) {
        answer = SocketMessage::receive(m_socket.get(), LaunchAnswer::size + 1);
    }
    if (!answer) {
        stop();
        why = "the launcher ended";
        return nullptr;
    }
    const std::optional<LaunchAnswer> launched = LaunchAnswer::decode(answer->bytes);
    if (!launched || !answer->descriptor.isOpen()) {
        why = "the launcher could not make a reader";
        return nullptr;
    }
    // Should the reader have ended already, its id may name another process by now: its figures are
    // read only once it said it was ready.
    const auto pid = static_cast<pid_t>(launched->pid);
    const std::string statusPath = "/proc/" + std::to_string(pid) + "/statm";
    FileDescriptor status(::open(statusPath.c_str(), O_RDONLY | O_CLOEXEC));
    MovieReaderProcess::Launched reader{pid, std::move(answer->descriptor), std::move(socket), std::move(status)};
    return std::make_unique<MovieReaderProcess>(std::move(reader), limits);
}

// Closing the socket ends the launcher, and with it every reader it made.
void MovieReaderLauncher::stop() noexcept
{
    if (m_pid == 0) {
        return;
    }
    m_socket = FileDescriptor();
    ::kill(m_pid, SIGKILL);
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) { }
    m_pid = 0;
}

} // namespace corvel
