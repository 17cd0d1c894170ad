#include "movies/ReaderSandbox.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/FileDescriptor.h"
#include "support/ReaderLimits.h"
#include "support/TemporaryFolder.h"

namespace corvel {
namespace {

struct ChildRun {
    std::string printed;
    std::string limits;
    int victimEnd = 0; ///< the signal that ended the victim, once the child had read its message
};

// A process of the user's that the child tries to have signalled; it runs until it is ended.
pid_t startVictim()
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (;;) {
            ::pause();
        }
    }
    return pid;
}

// The victim's end once it is ended with SIGTERM: SIGTERM, unless another signal ended it before.
int endOf(pid_t victim)
{
    ::kill(victim, SIGTERM);
    int status = 0;
    ::waitpid(victim, &status, 0);
    return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
}

// What the sandbox child printed, given "x" on its standard input, a socket, a file and a directory
// of its own and started with `inherited` limits; its limits as /proc shows them once it is inside
// its sandbox; and the end of the victim it tried to have signalled, after a message on its socket.
ChildRun runSandboxChild(const std::vector<std::pair<int, rlim_t>>& inherited = {})
{
    const std::string child = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "SandboxChild").string();
    test::TemporaryFolder folder;
    std::ofstream(folder / "movie.mp4") << "a movie";
    const FileDescriptor file(::open((folder / "movie.mp4").c_str(), O_RDONLY | O_CLOEXEC));
    const FileDescriptor directory(::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    int input[2];
    int output[2];
    int sockets[2];
    if (!file.isOpen() || !directory.isOpen() || ::pipe(input) != 0 || ::pipe(output) != 0
        || ::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sockets) != 0) {
        return {"no descriptors", "", 0};
    }
    const pid_t victim = startVictim();
    const std::string victimId = std::to_string(victim);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Moved out of the way first: any of them may stand at another's place already.
        const int socket = ::fcntl(sockets[1], F_DUPFD, 10);
        const int held = ::fcntl(file.get(), F_DUPFD, 10);
        const int watched = ::fcntl(directory.get(), F_DUPFD, 10);
        ::dup2(input[0], STDIN_FILENO);
        ::dup2(output[1], STDOUT_FILENO);
        ::dup2(socket, 3);
        ::dup2(held, 4);
        ::dup2(watched, 5);
        ::close(input[1]);
        ::close(output[0]);
        for (const auto& [resource, bound] : inherited) {
            const rlimit limit{bound, bound};
            ::setrlimit(resource, &limit);
        }
        ::execl(child.c_str(), child.c_str(), victimId.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(input[0]);
    ::close(output[1]);
    ::close(sockets[1]);
    const bool written = ::write(input[1], "x", 1) == 1;
    ChildRun run;
    bool sent = false;
    char buffer[256];
    while (run.printed.find("done\n") == std::string::npos) {
        const ssize_t got = ::read(output[0], buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        run.printed.append(buffer, static_cast<std::size_t>(got));
        // The child has armed its socket, as far as it could: this write is what would signal.
        if (!sent && run.printed.find("armed\n") != std::string::npos) {
            sent = ::send(sockets[0], "m", 1, MSG_NOSIGNAL) == 1;
        }
    }
    run.limits = test::readerLimits::of(pid);
    run.victimEnd = endOf(victim);
    ::close(input[1]);
    ::close(output[0]);
    ::close(sockets[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!written || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        run.printed += "exit " + std::to_string(status);
    }
    return run;
}

// A reader that a forged movie got the better of still reads what it was given and looks at the
// descriptors it holds, and is refused, with an error rather than its end, every file and path,
// socket, process, signal and program, memory it could run, a change of its limits, and every
// descriptor command but looking at flags and closing on exec: it cannot arm its socket to have the
// kernel signal another process when the scanning side writes to it, nor lease or lock the movie it
// holds, nor watch a directory for changes.
TEST(ReaderSandboxTest, aLimitedReaderReadsWhatItHoldsAndReachesNothingElse)
{
    const ChildRun run = runSandboxChild();

    EXPECT_EQ(run.printed, "read ok\n"
                           "fstat ok\n"
                           "open EPERM\n"
                           "create EPERM\n"
                           "stat EPERM\n"
                           "socket EPERM\n"
                           "socketpair EPERM\n"
                           "fork EPERM\n"
                           "kill EPERM\n"
                           "execve EPERM\n"
                           "mmap executable EPERM\n"
                           "mmap ok\n"
                           "mprotect executable EPERM\n"
                           "setrlimit raise EPERM\n"
                           "setrlimit lower EPERM\n"
                           "SYS_setrlimit lower EPERM\n"
                           "fcntl F_GETFL ok\n"
                           "fcntl F_SETFD ok\n"
                           "fcntl F_DUPFD EPERM\n"
                           "fcntl F_DUPFD_CLOEXEC EPERM\n"
                           "fcntl F_SETOWN EPERM\n"
                           "fcntl F_SETOWN_EX EPERM\n"
                           "fcntl F_SETSIG EPERM\n"
                           "fcntl F_SETFL O_ASYNC EPERM\n"
                           "fcntl F_SETLEASE EPERM\n"
                           "fcntl F_NOTIFY EPERM\n"
                           "fcntl F_SETLK EPERM\n"
                           "fcntl F_SETLKW EPERM\n"
                           "fcntl F_OFD_SETLK EPERM\n"
                           "fcntl F_OFD_SETLKW EPERM\n"
                           "armed\n"
                           "socket read ok\n"
                           "done\n");
    EXPECT_EQ(run.limits, test::readerLimits::expected(std::uint64_t{256} << 20));
    EXPECT_EQ(run.victimEnd, SIGTERM) << "the victim was alive after the reader's socket was written to";
}

// A user's own limit lower than a reader's is kept rather than refused: the reader still starts,
// and reads under the lower one.
TEST(ReaderSandboxTest, aLowerLimitThanTheReadersIsKept)
{
    std::vector<std::pair<int, rlim_t>> lower{{RLIMIT_CPU, 100}};
    std::string expected = "cpu 100 100\ncore 0 0\n";
    if (test::readerLimits::addressSpaceIsBounded) {
        lower.emplace_back(RLIMIT_AS, rlim_t{700000} * 1024);
        expected += "as 716800000 716800000\n";
    }

    const ChildRun run = runSandboxChild(lower);

    EXPECT_NE(run.printed.find("done\n"), std::string::npos) << run.printed;
    EXPECT_EQ(run.limits, expected);
}

} // namespace
} // namespace corvel
