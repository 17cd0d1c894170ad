#pragma once

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <type_traits>

#include <sys/wait.h>
#include <unistd.h>

namespace corvel::bench {

/// A field of a process's status in bytes ("VmRSS", "VmHWM"), this process's by default.
inline std::int64_t statusBytes(const std::string& field, const std::string& statusFile = "/proc/self/status")
{
    std::ifstream status(statusFile);
    std::string name;
    while (status >> name) {
        if (name == field + ":") {
            std::int64_t kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

/// What `work` returns, worked out in a child process of this one, so that what it costs or leaves
/// behind stays there. `Result` is plain data, sent back whole over a pipe.
template <typename Result, typename Work> Result inChildProcess(Work&& work)
{
    static_assert(std::is_trivially_copyable_v<Result>);
    int channel[2];
    if (::pipe(channel) != 0) {
        throw std::runtime_error("cannot make a pipe");
    }
    const pid_t child = ::fork();
    if (child < 0) {
        throw std::runtime_error("cannot fork");
    }
    if (child == 0) {
        ::close(channel[0]);
        const Result result = work();
        const bool written = ::write(channel[1], &result, sizeof result) == sizeof result;
        ::_exit(written ? 0 : 1);
    }
    ::close(channel[1]);
    Result result{};
    const bool read = ::read(channel[0], &result, sizeof result) == sizeof result;
    ::close(channel[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !read) {
        throw std::runtime_error("the measured work failed");
    }
    return result;
}

/// The most memory `work` adds to this process, in bytes: it runs once in a child process, whose
/// peak resident size is reset before the work and read after it.
template <typename Work> std::int64_t peakAddedMemory(Work&& work)
{
    return inChildProcess<std::int64_t>([&] {
        std::ofstream("/proc/self/clear_refs") << "5";
        const std::int64_t before = statusBytes("VmRSS");
        work();
        return statusBytes("VmHWM") - before;
    });
}

} // namespace corvel::bench
