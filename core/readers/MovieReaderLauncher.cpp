#include "readers/MovieReaderLauncher.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// glibc 2.36 declares the process descriptor calls without C linkage for C++.
extern "C" {
#include <sys/pidfd.h>
}

#include "platform/ReadableWait.h"
#include "platform/SocketMessage.h"
#include "readers/MovieReaderMessages.h"

extern char** environ;

namespace corvel {

namespace {

// The descriptor the launcher finds its socket at.
constexpr int launcherSocket = 3;
// How long the launcher may take to load its libraries, a tenth of a second on a quiet machine and
// seconds from a cold disk.
constexpr std::chrono::seconds startTimeLimit{10};
// How long the launcher may take to fork a reader and answer, on a busy machine.
constexpr std::chrono::seconds answerTimeLimit{10};

// The launcher and its readers write nothing of their own into this process's output: what a
// forged movie made of a reader could write there would stand in Corvel's log as Corvel's. A
// sanitizer build keeps standard error, for the sanitizers' reports.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::array silencedOutputs{STDIN_FILENO, STDOUT_FILENO};
#else
constexpr std::array silencedOutputs{STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO};
#endif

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
        // descriptors are closed or lead nowhere, blocked signals are unblocked and ignored ones
        // back to their defaults.
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        ready = posix_spawn_file_actions_adddup2(&actions, childSocket, launcherSocket) == 0
                && posix_spawn_file_actions_addclosefrom_np(&actions, launcherSocket + 1) == 0
                && posix_spawnattr_setsigmask(&attributes, &none) == 0
                && posix_spawnattr_setsigdefault(&attributes, &all) == 0
                && posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
        for (const int output : silencedOutputs) {
            ready = ready
                    && posix_spawn_file_actions_addopen(
                           &actions, output, "/dev/null", output == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0)
                           == 0;
        }
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
};

// Whether the launcher said it was ready; why not, in `why`, when it did not.
bool awaitReady(int socket, std::string& why)
{
    const Readiness readiness = awaitReadable(socket, startTimeLimit);
    const std::optional<SocketMessage> said
        = readiness == Readiness::readable ? SocketMessage::receive(socket, 1) : std::nullopt;
    if (said && said->bytes[0] == readyMark && !said->descriptor.isOpen()) {
        return true;
    }
    why = readiness == Readiness::timedOut
              ? "did not say it was ready within " + std::to_string(startTimeLimit.count()) + " s"
              : "ended as it started";
    return false;
}

// Reaps `pid`, killed already, once it has ended, waiting at most `patience`. Without a descriptor
// of the process its end cannot be awaited: it is looked for between short sleeps.
void reapWithin(pid_t pid, std::chrono::milliseconds patience)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        const pid_t reaped = ::waitpid(pid, nullptr, WNOHANG);
        if (reaped < 0 && errno == EINTR) {
            continue;
        }
        if (reaped != 0 || std::chrono::steady_clock::now() >= deadline) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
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
    FileDescriptor process(::pidfd_open(pid, 0));
    if (!process.isOpen()) {
        // Killed and reaped within the bound `stop` keeps to; one that has not ended by then is left
        // to end in its own time.
        why = program + " cannot be watched: " + errorText(errno);
        ::kill(pid, SIGKILL);
        reapWithin(pid, MovieReaderProcess::endTimeLimit);
        return false;
    }
    m_pid = pid;
    m_process = std::move(process);
    m_socket = std::move(socket);
    std::string notReady;
    if (!awaitReady(m_socket.get(), notReady)) {
        stop();
        why = program + " " + notReady;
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
    if (SocketMessage::send(m_socket.get(), request.encode(), readerSocket.get())
        && awaitReadable(m_socket.get(), answerTimeLimit) == Readiness::readable) {
        answer = SocketMessage::receive(m_socket.get(), LaunchAnswer::size);
    }
    // A launcher that did not answer in time is stopped too: an answer it gave later would be taken
    // for that of the next request.
    if (!answer) {
        stop();
        why = "the launcher ended or did not answer within " + std::to_string(answerTimeLimit.count()) + " s";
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

// Closing the socket ends the launcher, and with it every reader it made. It is reaped once it has
// ended; one that has not ended within the bound is left to end in its own time.
void MovieReaderLauncher::stop() noexcept
{
    if (m_pid == 0) {
        return;
    }
    m_socket = FileDescriptor();
    ::pidfd_send_signal(m_process.get(), SIGKILL, nullptr, 0);
    if (awaitReadable(m_process.get(), MovieReaderProcess::endTimeLimit) == Readiness::readable) {
        while (::waitpid(m_pid, nullptr, WNOHANG) < 0 && errno == EINTR) { }
    }
    m_process = FileDescriptor();
    m_pid = 0;
}

} // namespace corvel
