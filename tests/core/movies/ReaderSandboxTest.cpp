#include "movies/ReaderSandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/ReaderLimits.h"

namespace corvel {
namespace {

struct ChildRun {
    std::string printed;
    std::string limits;
};

// What the sandbox child printed, given "x" on its standard input and started with `inherited`
// limits, and its limits as /proc shows them once it is inside its sandbox.
ChildRun runSandboxChild(const std::vector<std::pair<int, rlim_t>>& inherited = {})
{
    const std::string child = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "SandboxChild").string();
    int input[2];
    int output[2];
    if (::pipe(input) != 0 || ::pipe(output) != 0) {
        return {"no pipes", ""};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(input[0], STDIN_FILENO);
        ::dup2(output[1], STDOUT_FILENO);
        ::close(input[1]);
        ::close(output[0]);
        for (const auto& [resource, bound] : inherited) {
            const rlimit limit{bound, bound};
            ::setrlimit(resource, &limit);
        }
        ::execl(child.c_str(), child.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(input[0]);
    ::close(output[1]);
    const bool written = ::write(input[1], "x", 1) == 1;
    ChildRun run;
    char buffer[256];
    while (run.printed.find("done\n") == std::string::npos) {
        const ssize_t got = ::read(output[0], buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        run.printed.append(buffer, static_cast<std::size_t>(got));
    }
    run.limits = test::readerLimits::of(pid);
    ::close(input[1]);
    ::close(output[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!written || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        run.printed += "exit " + std::to_string(status);
    }
    return run;
}

// A reader that a forged movie got the better of still reads what it was given and looks at the
// descriptors it holds, and is refused, with an error rather than its end, every file and path,
// socket, process, signal and program, memory it could run, and a change of its limits.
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
                           "setrlimit EPERM\n"
                           "done\n");
    EXPECT_EQ(run.limits, test::readerLimits::expected(std::uint64_t{256} << 20));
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
