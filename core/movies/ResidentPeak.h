#pragma once

#include <cstdint>
#include <optional>

#include "platform/FileDescriptor.h"

namespace corvel {

/// The peak resident size of this process since the last `reset`, read from /proc through
/// descriptors opened before the system call filter forbids opening. The kernel's own peak
/// (getrusage's) carries over from the process that started this one and cannot be reset, so it
/// would say nothing of one movie.
class ResidentPeak {
public:
    /// Opens /proc/self/status and /proc/self/clear_refs.
    ResidentPeak();

    bool isOpen() const noexcept { return m_status.isOpen() && m_clear.isOpen(); }

    /// Starts a new peak at the present resident size.
    void reset();

    /// The peak since the last reset, in bytes; absent when it cannot be read.
    std::optional<std::uint64_t> bytes() const;

private:
    FileDescriptor m_status;
    FileDescriptor m_clear;
};

} // namespace corvel
