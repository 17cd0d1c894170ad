#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

namespace corvel {

/// What the movie reader sends, alone, once it has limited itself and waits for its first movie.
inline constexpr std::uint8_t readyMark = 'R';

/// What the scanning side asks of the movie reader with each movie's descriptor: how long the read
/// may take and the file's size when it was opened.
struct MovieRequest {
    static constexpr std::size_t size = 16;

    std::uint32_t timeLimitMilliseconds = 0;
    std::int64_t fileSize = 0;

    std::array<std::uint8_t, size> encode() const
    {
        std::array<std::uint8_t, size> message{};
        std::memcpy(&message[0], &timeLimitMilliseconds, sizeof timeLimitMilliseconds);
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
        std::memcpy(&request.fileSize, &message[8], sizeof request.fileSize);
        return request.fileSize >= 0 ? std::optional(request) : std::nullopt;
    }
};

} // namespace corvel
