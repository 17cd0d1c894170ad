/*
 * Turns a movie answer into a fixed 64-byte message and back. Both directions share one set of
 * offsets and presence bits, so a layout change affects both ends at once. `encode` leaves out a
 * date whose length does not fit, while `decode` refuses the whole message at the first field that
 * fails its check. Numbers are copied in the machine's own byte order.
 */
#include "readers/MovieAnswer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace corvel {

namespace {

// outcome, present fields, request number, duration, Apple's date, the creation time's length and
// its text.
constexpr std::size_t outcomeAt = 0;
constexpr std::size_t presentAt = 1;
constexpr std::size_t requestAt = 4;
constexpr std::size_t durationAt = 8;
constexpr std::size_t appleAt = 16;
constexpr std::size_t creationLengthAt = appleAt + MovieAnswer::clockLength;
constexpr std::size_t creationAt = creationLengthAt + 1;
// The creation text starts at 16 + 19 + 1 = 36 and takes at most 24 bytes, so it ends by byte 60
// of 64.
static_assert(creationAt + MovieAnswer::longestMoment <= MovieAnswer::size);

// Each flag is a bit of its own, so they combine: duration with creation time gives 5.
constexpr std::uint8_t hasDuration = 1;
constexpr std::uint8_t hasAppleDate = 2;
constexpr std::uint8_t hasCreationTime = 4;

bool isText(std::span<const std::uint8_t> bytes)
{
    // Accepts printable ASCII only, from space to tilde; whether the text forms a date is not
    // checked here.
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t byte) { return byte >= 0x20 && byte < 0x7F; });
}

std::string textOf(std::span<const std::uint8_t> bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

MovieAnswer::Message MovieAnswer::encode() const
{
    // Zeroed throughout, so absent fields and unused bytes have a fixed content.
    Message message{};
    message[outcomeAt] = static_cast<std::uint8_t>(outcome);
    std::memcpy(&message[requestAt], &request, sizeof request);
    // The value is not checked here: a zero, negative or non-finite duration would make `decode`
    // refuse the entire message.
    if (duration) {
        message[presentAt] |= hasDuration;
        const auto bits = std::bit_cast<std::uint64_t>(*duration);
        std::memcpy(&message[durationAt], &bits, sizeof bits);
    }
    if (appleDate && appleDate->size() == clockLength) {
        message[presentAt] |= hasAppleDate;
        std::memcpy(&message[appleAt], appleDate->data(), clockLength);
    }
    if (creationTime && creationTime->size() >= clockLength && creationTime->size() <= longestMoment) {
        message[presentAt] |= hasCreationTime;
        message[creationLengthAt] = static_cast<std::uint8_t>(creationTime->size());
        std::memcpy(&message[creationAt], creationTime->data(), creationTime->size());
    }
    return message;
}

std::optional<MovieAnswer> MovieAnswer::decode(std::span<const std::uint8_t> message)
{
    // The size is compared first, so no byte of a shorter message is read. Outcomes run from 1 to
    // 6, which also refuses an all-zero message; one added after `declined` needs this bound
    // moved.
    if (message.size() != size || message[outcomeAt] < static_cast<std::uint8_t>(Outcome::read)
        || message[outcomeAt] > static_cast<std::uint8_t>(Outcome::declined)) {
        return std::nullopt;
    }
    MovieAnswer answer;
    answer.outcome = static_cast<Outcome>(message[outcomeAt]);
    std::memcpy(&answer.request, &message[requestAt], sizeof answer.request);
    const std::uint8_t present = message[presentAt];
    if ((present & hasDuration) != 0) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &message[durationAt], sizeof bits);
        const auto seconds = std::bit_cast<double>(bits);
        // NaN would pass the `<= 0` test, so finiteness is tested separately.
        if (!std::isfinite(seconds) || seconds <= 0) {
            return std::nullopt;
        }
        answer.duration = seconds;
    }
    if ((present & hasAppleDate) != 0) {
        const auto apple = message.subspan(appleAt, clockLength);
        if (!isText(apple)) {
            return std::nullopt;
        }
        answer.appleDate = textOf(apple);
    }
    if ((present & hasCreationTime) != 0) {
        const std::size_t length = message[creationLengthAt];
        // The length byte can claim up to 255, so it is bounded before `subspan`, which does not
        // check its range.
        if (length < clockLength || length > longestMoment || !isText(message.subspan(creationAt, length))) {
            return std::nullopt;
        }
        answer.creationTime = textOf(message.subspan(creationAt, length));
    }
    return answer;
}

} // namespace corvel
