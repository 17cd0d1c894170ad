#pragma once

#include <chrono>
#include <cstdint>

extern "C" {
struct AVIOContext;
}

namespace corvel {

/// libavformat's input over an open file descriptor that the caller keeps open for the object's
/// lifetime: the demuxer reads through `pread` at its own position and never opens a path itself.
/// Every read after `deadline` fails, so a slow disk cannot hold a scan beyond its time limit.
class DescriptorAvio {
public:
    using Clock = std::chrono::steady_clock;

    /// `size` is the file's size when it was opened.
    DescriptorAvio(int descriptor, std::int64_t size, Clock::time_point deadline);
    DescriptorAvio(const DescriptorAvio&) = delete;
    DescriptorAvio& operator=(const DescriptorAvio&) = delete;
    ~DescriptorAvio();

    /// The context to set as a format context's `pb`; null when it could not be made.
    AVIOContext* context() const noexcept { return m_context; }

private:
    static int readPacket(void* opaque, std::uint8_t* buffer, int size);
    static std::int64_t seek(void* opaque, std::int64_t offset, int whence);

    int m_descriptor;
    std::int64_t m_size;
    Clock::time_point m_deadline;
    std::int64_t m_position = 0;
    AVIOContext* m_context = nullptr;
};

} // namespace corvel
