#pragma once

#include <cstddef>
#include <cstdint>

namespace Exiv2 {
class BasicIo;
}

namespace corvel {

/// Whether the boxes of a QuickTime or MP4 movie stay within what a real movie holds, told from
/// their headers alone before libavformat reads them. libavformat reads every box of every
/// container it knows, however many there are: a file of millions of empty boxes, at the top level
/// or deep in a track, would hold it until the time limit. The walk reads the file as libavformat
/// does, so that every box it will parse is counted first: a box that claims more than its parent
/// or the file holds is cut to what is left, a 64-bit box size is read wherever a 32-bit one is,
/// a `hoov` box (and, on the second reading libavformat gives a file without a movie box, a
/// `free` box) that starts with a movie header is a movie box, and a compressed movie header is
/// inflated under bounds of its own (`CompressedMovieHeader`, whose budget of inflated bytes all
/// the headers of a file share) and walked as the movie box it holds; one inside another is
/// refused. The walk is a quick refusal of forged files: the reader's own bounds hold whatever it
/// misses. A file beyond the limits below is a forgery or damage.
///
/// A movie's own boxes number a few dozen, so `largestBoxCount` of them is far beyond any camera.
/// A fragmented movie, as screen and game recorders write them, adds a movie fragment and its
/// media data every second or tenth of a second, a few boxes each (a track fragment for each
/// track, and the segment boxes between fragments). Each fragment whose box holds a fragment
/// header and a track fragment with its header allows as many more boxes as a real file of its
/// size can hold: one for every `bytesPerFragmentBox` bytes of its box and media data, at least
/// `leastBoxesPerFragment` and at most `mostBoxesPerFragment`, for up to `largestFragmentCount`
/// fragments. Boxes dressed up as fragments thus need the bytes that real fragments of as many
/// boxes hold. libavformat makes room for every sample that a track run counts before it reads
/// one, whether or not the run holds them; a real movie's samples hold a byte of media data each
/// at least, so the runs of a file count no more samples than it has bytes, and
/// `leastRunSampleCount` more.
///
/// Each entry of a sample description is read as libavformat reads it (`SampleEntry`): its fixed
/// fields, as many as its track's kind has, then boxes up to its end, which are walked and counted
/// as any others, segment indexes and compressed movie headers among them (a compressed header
/// there is refused). An entry that claims less than its fields, or a run of boxes that stops
/// short, moves where libavformat reads the next entry; where that depends on a kind the walk
/// cannot tell, each place is followed, up to `mostEntryPlaces` at once. The sample descriptions are
/// a few hundred bytes in a real movie; past `largestSampleDescriptionBytes` in all they are not.
/// libavformat adds each protection system header to all those it read before, so that their cost
/// grows faster than their number: a real movie names a few DRM systems, once or once a fragment,
/// and `largestProtectionHeaderCount` of them already cost it over a tenth of a second. What its
/// index of fragments costs, over the movie's tracks and segment indexes, is bounded by
/// `MovieFragmentIndex`: the places that segment indexes and random access tables name are read
/// signed where libavformat reads them so, and one before the start of the file sorts first. A
/// metadata key table may count no more keys than its bytes can hold. libavformat searches a metadata box for its
/// handler each time it meets the box, and a real movie's handler stands at its start: the searches of a file read no
/// more than `largestHandlerSearchBytes` in all.
namespace MovieBoxes {

inline constexpr int largestBoxCount = 10000;
inline constexpr std::uint64_t bytesPerFragmentBox = 32;
inline constexpr std::uint64_t leastBoxesPerFragment = 8;
inline constexpr std::uint64_t mostBoxesPerFragment = 32;
inline constexpr int largestFragmentCount = 100000;
inline constexpr std::uint64_t leastRunSampleCount = 1000000;
inline constexpr int deepestLevel = 16;
inline constexpr std::uint64_t largestSampleDescriptionBytes = 1 << 20;
inline constexpr std::size_t mostEntryPlaces = 16;
inline constexpr int largestProtectionHeaderCount = 1000;
inline constexpr std::uint64_t largestHandlerSearchBytes = 16 << 20;

/// Whether the boxes of the file behind `io` (opened by the caller), walked from its first byte
/// whatever box comes first, stay within the limits. A file of another kind seldom reads as more
/// than a box or two. Never throws.
bool withinLimits(Exiv2::BasicIo& io);

} // namespace MovieBoxes

} // namespace corvel
