#pragma once

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace corvel::bench {

/// A field of /proc/self/status in bytes ("VmRSS", "VmHWM").
inline std::int64_t statusBytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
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

/// The most memory `work` adds to this process, in bytes: it runs once in a child process, whose
/// peak resident size is reset before the work and read after it.
template <typename Work> std::int64_t peakAddedMemory(Work&& work)
{
    int channel[2];
    if (::pipe(channel) != 0) {
        throw std::runtime_error("cannot make a pipe");
    }
    const pid_t child = ::fork();
    if (child < 0) {
        throw std::runtime_error("cannot fork");
    }
    if (child == 0) {
        std::ofstream("/proc/self/clear_refs") << "5";
        const std::int64_t before = statusBytes("VmRSS");
        work();
        const std::int64_t added = statusBytes("VmHWM") - before;
        const bool written = ::write(channel[1], &added, sizeof added) == sizeof added;
        ::_exit(written ? 0 : 1);
    }
    ::close(channel[1]);
    std::int64_t added = 0;
    const bool read = ::read(channel[0], &added, sizeof added) == sizeof added;
    ::close(channel[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !read) {
        throw std::runtime_error("the measured work failed");
    }
    return added;
}

} // namespace corvel::bench
