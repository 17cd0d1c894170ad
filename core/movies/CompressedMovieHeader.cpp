#include "movies/CompressedMovieHeader.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <span>

#include <zlib.h>

#include "readers/BmffBox.h"

namespace corvel::CompressedMovieHeader {

namespace {

// Size and type of the dcom box, its method, size and type of the cmvd box, the inflated size:
// libavformat checks the three names and skips the two sizes.
constexpr std::uint64_t fieldsLength = 24;
// The stream is read from the file, and inflated, so many bytes at a time.
constexpr std::size_t pieceLength = 64 * 1024;
constexpr std::size_t outputLength = 16 * 1024;

struct StreamEnd {
    void operator()(z_stream* stream) const { inflateEnd(stream); }
};

Inflated withOutcome(Outcome outcome)
{
    return Inflated{outcome, {}};
}

// Inflates the zlib stream in [begin, end) into `claimed` bytes at most, as zlib's uncompress
// does: the stream must end within them, and what follows its end is left unread. The bytes are
// kept as they come, so that a claim costs nothing that the stream does not produce.
Inflated inflateStream(
    const BmffReader& reader, std::uint64_t begin, std::uint64_t end, std::uint64_t claimed, std::uint64_t& budget)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        return withOutcome(Outcome::unreadable);
    }
    const std::unique_ptr<z_stream, StreamEnd> closer(&stream);
    Inflated inflated;
    std::vector<std::uint8_t> input;
    // Left uninitialized: a header of an empty stream costs no more than its stream.
    std::array<std::uint8_t, outputLength> output;
    for (std::uint64_t at = begin;;) {
        if (stream.avail_in == 0 && at < end) {
            input.resize(static_cast<std::size_t>(std::min<std::uint64_t>(pieceLength, end - at)));
            if (!reader.read(at, input)) {
                return withOutcome(Outcome::unreadable);
            }
            at += input.size();
            stream.next_in = input.data();
            stream.avail_in = static_cast<uInt>(input.size());
        }
        // Room for one byte more than claimed tells a stream that holds more from one that ends
        // right there.
        const std::uint64_t room = std::min<std::uint64_t>(output.size(), claimed + 1 - inflated.bytes.size());
        stream.next_out = output.data();
        stream.avail_out = static_cast<uInt>(room);
        const int result = ::inflate(&stream, Z_NO_FLUSH);
        const std::uint64_t produced = room - stream.avail_out;
        if (produced > budget) {
            budget = 0;
            return withOutcome(Outcome::overLimits);
        }
        budget -= produced;
        if (inflated.bytes.size() + produced > claimed) {
            return withOutcome(Outcome::unreadable);
        }
        inflated.bytes.insert(inflated.bytes.end(), output.data(), output.data() + produced);
        if (result == Z_STREAM_END) {
            inflated.outcome = Outcome::inflated;
            return inflated;
        }
        // No progress without more input, and none is left: the stream is cut short.
        const bool starved = result == Z_BUF_ERROR && stream.avail_in == 0 && at >= end;
        if ((result != Z_OK && result != Z_BUF_ERROR) || starved) {
            return withOutcome(Outcome::unreadable);
        }
    }
}

} // namespace

Inflated inflate(const BmffReader& reader, std::uint64_t content, std::uint64_t end, std::uint64_t& budget)
{
    std::array<std::uint8_t, fieldsLength> fields{};
    if (end < content + fieldsLength || !reader.read(content, fields) || std::memcmp(&fields[4], "dcom", 4) != 0
        || std::memcmp(&fields[8], "zlib", 4) != 0 || std::memcmp(&fields[16], "cmvd", 4) != 0) {
        return withOutcome(Outcome::unreadable);
    }
    const std::uint64_t claimed = BmffFields(std::span(fields).subspan(20)).integer(4).value_or(0);
    const std::uint64_t begin = content + fieldsLength;
    if (claimed > largestInflatedBytes || end - begin > largestCompressedBytes) {
        return withOutcome(Outcome::overLimits);
    }
    return inflateStream(reader, begin, end, claimed, budget);
}

} // namespace corvel::CompressedMovieHeader
