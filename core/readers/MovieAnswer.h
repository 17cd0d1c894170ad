#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace corvel {

/// What the movie reader tells of one movie, in one message of a fixed length. The reader runs the
/// container parsers over untrusted files, so the scanning side believes nothing of a message that
/// it does not check itself: `decode` takes only outcomes it knows, finite positive durations and
/// dates written in the forms below, and the caller parses the dates again.
struct MovieAnswer {
    enum class Outcome : std::uint8_t {
        read = 1, ///< the container was opened; what it tells is below
        unreadable, ///< none of the usual containers could be read from it
        overLimits, ///< its boxes go past what a real movie holds: refused unread
        tookTooLong, ///< the read's time limit passed before it ended
        neededTooMuchMemory, ///< the read needed more memory than the reader's bound
        declined, ///< libavformat declined it on limits of its own: more streams than it takes, an
                  ///< allocation it refuses
    };

    static constexpr std::size_t size = 64;
    /// "2024-05-01T14:03:09"
    static constexpr std::size_t clockLength = 19;
    /// A clock time and its zone as "Z" or "+0200": "2024-05-01T12:03:09+0200"
    static constexpr std::size_t longestMoment = clockLength + 5;

    Outcome outcome = Outcome::unreadable;
    /// The number of the request this answers (`MovieRequest::number`).
    std::uint32_t request = 0;
    /// Seconds, present only when greater than 0.
    std::optional<double> duration;
    /// Apple's creation date, the wall-clock time the movie was taken at, zone dropped.
    std::optional<std::string> appleDate;
    /// The container's creation time as written: a clock time, with its zone when it has one.
    std::optional<std::string> creationTime;

    using Message = std::array<std::uint8_t, size>;

    Message encode() const;
    /// Absent for a message that is not one `encode` could have written.
    static std::optional<MovieAnswer> decode(std::span<const std::uint8_t> message);

    friend bool operator==(const MovieAnswer&, const MovieAnswer&) = default;
};

} // namespace corvel
