#pragma once

#include <cstdint>
#include <stdexcept>

namespace corvel {

/// Why a MessagePack document could not be decoded, with the byte offset (from the document's first
/// byte) where the problem lies.
class MessagePackError : public std::runtime_error {
public:
    enum class Cause {
        truncated, // the bytes end before a value, length, payload or container is complete
        reservedByte, // the never-used format byte 0xc1
        trailingBytes, // a complete document is followed by more bytes
        tooDeep, // a container lies deeper than the nesting limit
        outOfMemory, // the decoded document does not fit in memory
    };

    MessagePackError(Cause cause, std::int64_t offset);

    Cause cause() const noexcept { return m_cause; }
    std::int64_t offset() const noexcept { return m_offset; }

    friend bool operator==(const MessagePackError& a, const MessagePackError& b) noexcept
    {
        return a.m_cause == b.m_cause && a.m_offset == b.m_offset;
    }

private:
    Cause m_cause;
    std::int64_t m_offset;
};

} // namespace corvel
