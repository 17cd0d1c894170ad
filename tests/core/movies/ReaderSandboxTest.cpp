#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// What the sandbox child printed, given "x" on its standard input.
std::string runSandboxChild()
{
    const std::string child = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "SandboxChild").string();
    int input[2];
    int output[2];
    if (::pipe(input) != 0 || ::pipe(output) != 0) {
        return "no pipes";
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(input[0], STDIN_FILENO);
        ::dup2(output[1], STDOUT_FILENO);
        ::close(input[1]);
        ::close(output[0]);
        ::execl(child.c_str(), child.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(input[0]);
    ::close(output[1]);
    const bool written = ::write(input[1], "x", 1) == 1;
    ::close(input[1]);
    std::string printed;
    char buffer[256];
    for (ssize_t got = 0; (got = ::read(output[0], buffer, sizeof buffer)) > 0;) {
        printed.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(output[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return written && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? printed
                                                                    : printed + "exit " + std::to_string(status);
}

// A reader that a forged movie got the better of still reads what it was given, and is refused,
// with an error rather than its end, every file, socket, process, signal and program.
TEST(ReaderSandboxTest, aLimitedReaderReadsWhatItHoldsAndOpensNothing)
{
    EXPECT_EQ(runSandboxChild(), "read ok\n"
                                 "open EPERM\n"
                                 "create EPERM\n"
                                 "socket EPERM\n"
                                 "socketpair EPERM\n"
                                 "fork EPERM\n"
                                 "kill EPERM\n"
                                 "execve EPERM\n");
}

} // namespace
