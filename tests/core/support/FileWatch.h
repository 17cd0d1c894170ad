#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <stdexcept>

#include <limits.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace corvel::test {

/// What the kernel reports about a file, or the files of a folder (inotify): a test waits for the
/// change it expects instead of for a time.
class FileWatch {
public:
    /// Watches `path` for `events` (IN_CLOSE, IN_MODIFY and the like).
    FileWatch(const std::filesystem::path& path, std::uint32_t events) : m_fd(::inotify_init1(IN_CLOEXEC))
    {
        if (m_fd < 0 || ::inotify_add_watch(m_fd, path.c_str(), events) < 0) {
            if (m_fd >= 0) {
                ::close(m_fd);
            }
            throw std::runtime_error("cannot watch " + path.string());
        }
    }
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;
    ~FileWatch() { ::close(m_fd); }

    /// Waits until at least one event came since the last call; false when `timeout` passed first.
    bool next(std::chrono::milliseconds timeout)
    {
        pollfd ready{m_fd, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(timeout.count())) <= 0) {
            return false;
        }
        // Several events may be waiting: they all count as this one.
        alignas(inotify_event) char events[64 * (sizeof(inotify_event) + NAME_MAX + 1)];
        return ::read(m_fd, events, sizeof events) > 0;
    }

private:
    int m_fd;
};

} // namespace corvel::test
