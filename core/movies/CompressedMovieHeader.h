#pragma once

#include <cstdint>
#include <vector>

namespace corvel {

class BmffReader;

/// The movie box that an old QuickTime movie keeps compressed, in a compressed movie box (`cmov`:
/// a `dcom` box naming zlib, then a `cmvd` box with the inflated size and the zlib stream),
/// inflated as libavformat inflates it: the header fields at fixed places, the stream running to
/// the end of the box. libavformat parses what it inflates from memory, out of reach of the file's
/// box walk and of the read deadline, so the walk inflates it first, under bounds of its own, and
/// walks what it holds. A real compressed header is tens or hundreds of kilobytes.
namespace CompressedMovieHeader {

inline constexpr std::uint64_t largestInflatedBytes = 16 << 20;
inline constexpr std::uint64_t largestCompressedBytes = 16 << 20;

enum class Outcome {
    inflated, ///< `bytes` hold what libavformat will parse
    unreadable, ///< libavformat stops reading the file here: not zlib, cut short, or more than it says
    overLimits, ///< it claims or holds more than `largestInflatedBytes`, or its stream is longer than
                ///< `largestCompressedBytes`
};

struct Inflated {
    Outcome outcome = Outcome::unreadable;
    std::vector<std::uint8_t> bytes;
};

/// The header whose box content lies in [content, end) of `reader`. Never throws.
Inflated inflate(const BmffReader& reader, std::uint64_t content, std::uint64_t end);

} // namespace CompressedMovieHeader

} // namespace corvel
