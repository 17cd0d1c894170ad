/*
 * Checks the fixed-size message that carries a movie reader's answer. Valid answers must come back
 * equal after encode and decode. Then one valid message is altered a field at a time, and decode
 * must give nullopt for each altered copy and for a message cut short.
 */
#include "readers/MovieAnswer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <limits>

namespace corvel {
namespace {

MovieAnswer phoneMovie()
{
    MovieAnswer answer;
    answer.outcome = MovieAnswer::Outcome::read;
    answer.duration = 12.5;
    answer.appleDate = "2024-05-01T14:03:09";
    answer.creationTime = "2024-05-01T12:03:09+0200";
    return answer;
}

TEST(MovieAnswerTest, whatTheReaderSaysArrivesAsItWasSaid)
{
    MovieAnswer numbered = phoneMovie();
    // A request number with its top bit set shows that the whole unsigned value survives the trip.
    numbered.request = 0xFEDCBA98;
    for (const MovieAnswer& answer :
        {phoneMovie(), numbered, MovieAnswer{MovieAnswer::Outcome::overLimits, 7, {}, {}, {}},
            MovieAnswer{MovieAnswer::Outcome::declined, 8, {}, {}, {}},
            MovieAnswer{MovieAnswer::Outcome::read, 9, {}, {}, std::string("2024-05-01T12:03:09")}}) {
        EXPECT_EQ(MovieAnswer::decode(answer.encode()), answer);
    }
}

// The reader parsed an untrusted file and may be in a forger's hands: a message that no reader
// writes is no answer at all.
TEST(MovieAnswerTest, aMessageNoReaderWritesIsRefused)
{
    const auto encoded = phoneMovie().encode();
    // Each case alters its own copy of a valid message, so a refusal can only come from that one
    // change.
    const auto changed = [&](const std::function<void(std::uint8_t*)>& change) {
        auto message = encoded;
        change(message.data());
        return message;
    };
    const auto withDuration = [&](double seconds) {
        return changed([=](std::uint8_t* bytes) {
            const auto bits = std::bit_cast<std::uint64_t>(seconds);
            // The duration's eight bytes start at offset 8 and are copied in the machine's own
            // byte order.
            std::memcpy(bytes + 8, &bits, sizeof bits);
        });
    };
    // The offsets follow the encoded layout: the outcome is at byte 0, byte 20 falls within
    // Apple's date, and byte 35 holds the creation time's length. That text has 19 characters, or
    // 24 with an offset such as +0200, so 18 and 25 lie just outside. A change to the layout must
    // be carried over here.
    const std::pair<const char*, MovieAnswer::Message> forged[] = {
        {"no outcome", changed([](std::uint8_t* bytes) { bytes[0] = 0; })},
        {"an outcome past the last", changed([](std::uint8_t* bytes) { bytes[0] = 7; })},
        {"a duration that is no number", withDuration(std::numeric_limits<double>::quiet_NaN())},
        {"an endless duration", withDuration(std::numeric_limits<double>::infinity())},
        {"a negative duration", withDuration(-1)},
        {"a duration of nothing", withDuration(0)},
        {"a control character in Apple's date", changed([](std::uint8_t* bytes) { bytes[20] = '\n'; })},
        {"a creation time too short", changed([](std::uint8_t* bytes) { bytes[35] = 18; })},
        {"a creation time too long", changed([](std::uint8_t* bytes) { bytes[35] = 25; })},
        {"a byte past ASCII in the creation time", changed([](std::uint8_t* bytes) { bytes[40] = 0xC3; })},
    };
    for (const auto& [name, message] : forged) {
        SCOPED_TRACE(name);
        EXPECT_EQ(MovieAnswer::decode(message), std::nullopt);
    }
    // One byte less than a full message is refused, even though the bytes present are valid.
    EXPECT_EQ(MovieAnswer::decode(std::span(encoded).first(MovieAnswer::size - 1)), std::nullopt);
}

} // namespace
} // namespace corvel
