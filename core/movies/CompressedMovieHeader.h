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
/// walks what it holds. A real compressed header is tens or hundreds of kilobytes, and a real movie
/// has one: all the headers of a file share one budget of inflated bytes, counted as they are
/// inflated, so that neither many headers nor large claims cost the walk more than one real header.
namespace CompressedMovieHeader {

/// What one header may claim, and what all the headers of one file may inflate to.
inline constexpr std::uint64_t largestInflatedBytes = 16 << 20;
inline constexpr std::uint64_t largestCompressedBytes = 16 << 20;

enum class Outcome {
    inflated, ///< `bytes` hold what libavformat will parse
    unreadable, ///< libavformat stops reading the file here: not zlib, cut short, or more than it says
    overLimits, ///< it claims more than `largestInflatedBytes`, its stream is longer than
                ///< `largestCompressedBytes`, or it inflates to more than the file's budget has left
};

struct Inflated {
    Outcome outcome = Outcome::unreadable;
    std::vector<std::uint8_t> bytes;
};

/// The header whose box content lies in [content, end) of `reader`. What it inflates to is taken
/// from `budget`, the bytes that the file's headers may still inflate to, whatever the outcome.
/// Never throws but what an allocation throws.
Inflated inflate(const BmffReader& reader, std::uint64_t content, std::uint64_t end, std::uint64_t& budget);

} // namespace CompressedMovieHeader

} // namespace corvel
