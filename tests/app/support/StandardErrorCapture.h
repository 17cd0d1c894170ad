/*
 * Redirects file descriptor 2 itself, so both stdio output and direct writes to the descriptor
 * land in the file. The original descriptor is kept as a duplicate and put back on destruction,
 * when the file is deleted too.
 */
#pragma once

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace corvel::test {

/// Sends standard error to a temporary file while it lives; `text` returns what was written so far.
class StandardErrorCapture {
public:
    StandardErrorCapture()
    {
        char pattern[] = "/tmp/corvel-stderr-XXXXXX";
        const int fd = ::mkstemp(pattern);
        if (fd < 0) {
            throw std::runtime_error("cannot capture standard error");
        }
        m_path = pattern;
        // Pushes out what was buffered earlier, so it reaches the old destination and not the
        // capture.
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;
    ~StandardErrorCapture()
    {
        // Flushing before the descriptor is restored keeps captured output from leaking to the
        // real standard error.
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        ::unlink(m_path.c_str());
    }

    std::string text() const
    {
        std::fflush(stderr);
        std::ifstream in(m_path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::string m_path;
    int m_saved = -1;
};

} // namespace corvel::test
