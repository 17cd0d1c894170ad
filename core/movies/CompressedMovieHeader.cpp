#include "movies/CompressedMovieHeader.h"

#include <algorithm>
#include <array>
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
constexpr std::size_t readLength = 64 * 1024;

struct StreamEnd {
    void operator()(z_stream* stream) const { inflateEnd(stream); }
};

Inflated withOutcome(Outcome outcome)
{
    return Inflated{outcome, {}};
}

// Inflates the zlib stream in [begin, end) into exactly `claimed` bytes at most, as zlib's
// uncompress does: the stream must end within them, and what follows its end is left unread.
Inflated inflateStream(const BmffReader& reader, std::uint64_t begin, std::uint64_t end, std::uint64_t claimed)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        return withOutcome(Outcome::unreadable);
    }
    const std::unique_ptr<z_stream, StreamEnd> closer(&stream);
    Inflated inflated{Outcome::unreadable, std::vector<std::uint8_t>(claimed)};
    // One byte more than claimed tells a stream that holds more from one that ends right there.
    std::array<std::uint8_t, 1> beyond{};
    stream.next_out = inflated.bytes.data();
    stream.avail_out = static_cast<uInt>(claimed);
    std::vector<std::uint8_t> input;
    for (std::uint64_t at = begin;;) {
        if (stream.avail_in == 0) {
            if (at >= end) {
                return withOutcome(Outcome::unreadable);
            }
            input.resize(static_cast<std::size_t>(std::min<std::uint64_t>(readLength, end - at)));
            if (!reader.read(at, input)) {
                return withOutcome(Outcome::unreadable);
            }
            at += input.size();
            stream.next_in = input.data();
            stream.avail_in = static_cast<uInt>(input.size());
        }
        if (stream.avail_out == 0) {
            stream.next_out = beyond.data();
            stream.avail_out = beyond.size();
        }
        const int result = ::inflate(&stream, Z_NO_FLUSH);
        if (result == Z_STREAM_END && stream.total_out <= claimed) {
            inflated.bytes.resize(static_cast<std::size_t>(stream.total_out));
            inflated.outcome = Outcome::inflated;
            return inflated;
        }
        if ((result != Z_OK && result != Z_BUF_ERROR) || stream.total_out > claimed) {
            return withOutcome(Outcome::unreadable);
        }
    }
}

} // namespace

Inflated inflate(const BmffReader& reader, std::uint64_t content, std::uint64_t end)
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
    return inflateStream(reader, begin, end, claimed);
}

} // namespace corvel::CompressedMovieHeader
