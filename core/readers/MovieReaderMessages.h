#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

namespace corvel {

/// What the movie reader program's launcher and its readers send alone, once they have limited
/// themselves and wait for their first request.
inline constexpr std::uint8_t readyMark = 'R';
/// What a reader sends instead when it could not limit itself, followed by why, in plain text of
/// at most `longestRefusal` bytes. It has no other way to say so: its output goes nowhere.
inline constexpr std::uint8_t refusalMark = 'N';
inline constexpr std::size_t longestRefusal = 200;

/// A fixed-length message of plain numbers, the same on both sides of a socket on one machine.
template <std::size_t Length> using MessageBytes = std::array<std::uint8_t, Length>;

/// What the scanning side asks of the launcher, with one end of a new socket: a reader on that
/// socket, held to `memoryBound` bytes of resident memory.
struct LaunchRequest {
    static constexpr std::size_t size = 8;

    std::uint64_t memoryBound = 0;

    MessageBytes<size> encode() const
    {
        MessageBytes<size> message{};
        std::memcpy(message.data(), &memoryBound, sizeof memoryBound);
        return message;
    }

    static std::optional<LaunchRequest> decode(std::span<const std::uint8_t> message)
    {
        if (message.size() != size) {
            return std::nullopt;
        }
        LaunchRequest request;
        std::memcpy(&request.memoryBound, message.data(), sizeof request.memoryBound);
        return request;
    }
};

/// The launcher's answer: the reader's process id, with a descriptor of the process (a pidfd)
/// beside it; 0 and no descriptor when no reader could be made.
struct LaunchAnswer {
    static constexpr std::size_t size = 8;

    std::int64_t pid = 0;

    MessageBytes<size> encode() const
    {
        MessageBytes<size> message{};
        std::memcpy(message.data(), &pid, sizeof pid);
        return message;
    }

    static std::optional<LaunchAnswer> decode(std::span<const std::uint8_t> message)
    {
        if (message.size() != size) {
            return std::nullopt;
        }
        LaunchAnswer answer;
        std::memcpy(&answer.pid, message.data(), sizeof answer.pid);
        return answer.pid > 0 ? std::optional(answer) : std::nullopt;
    }
};

/// What the scanning side asks of a reader with each movie's descriptor: how long the read may take
/// and the file's size when it was opened. Its number, which the answer repeats, tells the answer to
/// this request from any other the reader may send.
struct MovieRequest {
    static constexpr std::size_t size = 16;

    std::uint32_t timeLimitMilliseconds = 0;
    std::uint32_t number = 0;
    std::int64_t fileSize = 0;

    MessageBytes<size> encode() const
    {
        MessageBytes<size> message{};
        std::memcpy(&message[0], &timeLimitMilliseconds, sizeof timeLimitMilliseconds);
        std::memcpy(&message[4], &number, sizeof number);
        std::memcpy(&message[8], &fileSize, sizeof fileSize);
        return message;
    }

    /// Absent for a message of another length or a negative size.
    static std::optional<MovieRequest> decode(std::span<const std::uint8_t> message)
    {
        if (message.size() != size) {
            return std::nullopt;
        }
        MovieRequest request;
        std::memcpy(&request.timeLimitMilliseconds, &message[0], sizeof request.timeLimitMilliseconds);
        std::memcpy(&request.number, &message[4], sizeof request.number);
        std::memcpy(&request.fileSize, &message[8], sizeof request.fileSize);
        return request.fileSize >= 0 ? std::optional(request) : std::nullopt;
    }
};

} // namespace corvel
