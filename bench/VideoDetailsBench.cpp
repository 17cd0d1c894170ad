// Forged MP4 files of 40 and 200 MB made of 8-byte boxes after a file type box, at the top level or
// inside the movie box, and floods of 40 MB (200 MB in the user data) inside the boxes of a small
// movie where its tracks and fragments keep theirs; then fragmented movies of 5,100 to 100,000
// fragments, and the most boxes a forged one can hold within the limits. Each file is read once
// per iteration by one movie reader with its usual limits: the time per file, whether the reader
// took it for a readable container, and the duration it read.
//
// Then the forms that libavformat reads more of than their well-formed boxes show: compressed
// movie headers that inflate to floods of 16 MB (as much as one may hold) to 2 GB, or hold one
// another eight deep; a user data flood of 40 or 200 MB in a movie box that runs a byte past the
// end of the file, in user data that claims a byte more than its movie box, in a movie box typed
// hoov, or in one typed free; 41 MB of segment index references that rise then fall, or fall; a
// movie of 1,000 tracks followed by 10,000 or 100,000 thin fragments. The peaks of the reader and
// of the scanning process are MovieScanBench's.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <zlib.h>

#include "readers/VideoDetailsReader.h"
#include "support/CameraFileFixture.h"
#include "support/CompressedMovieFixture.h"
#include "support/MovieFixture.h"
#include "support/TemporaryFolder.h"

namespace {

// One reader reads every file of the run, as one of a scan's does.
corvel::MovieReaders& readers()
{
    static corvel::MovieReaders shared;
    return shared;
}

constexpr std::size_t boxesPerMegabyte = (1 << 20) / 8;

std::string movieFlood(std::size_t megabytes, bool inMovie)
{
    std::string flood = corvel::test::emptyBoxes(megabytes * boxesPerMegabyte);
    if (inMovie) {
        flood = corvel::test::box("moov", flood);
    }
    return corvel::test::box("ftyp", "isom" + corvel::test::bigEndian(512, 4) + "isomiso2mp41") + flood;
}

void readMovie(benchmark::State& state, const std::string& bytes)
{
    corvel::test::TemporaryFolder folder;
    const auto file = folder / "movie.mp4";
    corvel::test::writeFile(file, bytes);
    corvel::VideoDetails details;
    for (auto _ : state) {
        details = corvel::VideoDetailsReader::load(file, readers());
    }
    state.counters["readable"] = details.readable ? 1 : 0;
    state.counters["duration"] = details.duration.value_or(0);
}

void readMovieFlood(benchmark::State& state, std::size_t megabytes, bool inMovie)
{
    readMovie(state, movieFlood(megabytes, inMovie));
}
BENCHMARK_CAPTURE(readMovieFlood, topLevel40MB, 40, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(readMovieFlood, topLevel200MB, 200, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(readMovieFlood, inMovie40MB, 40, true)->Unit(benchmark::kMillisecond)->Iterations(3);

// A movie of 25 samples, or of 25 fragments, with the flood inside the box that `path` names.
void readNestedFlood(benchmark::State& state, std::size_t megabytes, std::vector<std::string> path)
{
    const int fragments = path.front() == "moof" ? 25 : 0;
    const std::string movie = corvel::test::movieBytes({.samples = 25, .fragments = fragments});
    readMovie(
        state, corvel::test::withBoxesInside(movie, path, corvel::test::emptyBoxes(megabytes * boxesPerMegabyte)));
}
BENCHMARK_CAPTURE(
    readNestedFlood, sampleTables40MB, 40, std::vector<std::string>{"moov", "trak", "mdia", "minf", "stbl"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(readNestedFlood, editList40MB, 40, std::vector<std::string>{"moov", "trak", "edts"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(readNestedFlood, userData40MB, 40, std::vector<std::string>{"moov", "udta"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(readNestedFlood, userData200MB, 200, std::vector<std::string>{"moov", "udta"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(readNestedFlood, trackFragment40MB, 40, std::vector<std::string>{"moof", "traf"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Screen recorders cut a fragment every tenth of a second or every second.
void readFragmentedMovie(benchmark::State& state, int fragments, int samplesPerFragment)
{
    readMovie(state, corvel::test::movieBytes({.samples = fragments * samplesPerFragment, .fragments = fragments}));
}
BENCHMARK_CAPTURE(readFragmentedMovie, tenMinutesOf6000, 6000, 1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(readFragmentedMovie, eightyFiveMinutesOf5100, 5100, 10)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(readFragmentedMovie, of100000, 100000, 1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The most a forged fragmented movie can hold within the limits: 100,000 fragments, each padded
// with the media bytes that allow 25 empty boxes more in its track fragment.
void readForgedFragments(benchmark::State& state)
{
    std::string forged = corvel::test::movie::fragmentedStart(0);
    const std::string extra = corvel::test::emptyBoxes(25);
    for (int fragment = 0; fragment < 100000; ++fragment) {
        const std::string tracks = corvel::test::withBoxesInside(
            corvel::test::movie::fragment(fragment + 1, fragment, 1), {"moof", "traf"}, extra);
        forged += corvel::test::withBoxesInside(tracks, {"mdat"}, std::string(740, '\0'));
    }
    readMovie(state, forged);
}
BENCHMARK(readForgedFragments)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

namespace forged {

using namespace corvel::test;

constexpr std::uint64_t megabyte = 1 << 20;

void readForged(benchmark::State& state, const std::string& bytes)
{
    corvel::test::TemporaryFolder folder;
    const auto file = folder / "forged.mp4";
    writeFile(file, bytes);
    corvel::VideoDetails details;
    for (auto _ : state) {
        details = corvel::VideoDetailsReader::load(file, readers());
    }
    state.counters["readable"] = details.readable ? 1 : 0;
    state.counters["refused"] = details.error == corvel::VideoReadError::boxesOverLimits ? 1 : 0;
}

// The zlib stream of `bytes` bytes of empty boxes, made a megabyte at a time.
std::string compressedFlood(std::uint64_t bytes)
{
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    std::string input = emptyBoxes(megabyte / 8);
    std::string output;
    std::vector<unsigned char> buffer(megabyte);
    for (std::uint64_t left = bytes; left > 0;) {
        const std::uint64_t piece = std::min<std::uint64_t>(left, megabyte);
        left -= piece;
        stream.next_in = reinterpret_cast<Bytef*>(input.data());
        stream.avail_in = static_cast<uInt>(piece);
        int result = Z_OK;
        do {
            stream.next_out = buffer.data();
            stream.avail_out = static_cast<uInt>(buffer.size());
            result = deflate(&stream, left == 0 ? Z_FINISH : Z_NO_FLUSH);
            output.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - stream.avail_out);
        } while (stream.avail_out == 0 || (left == 0 && result != Z_STREAM_END));
    }
    deflateEnd(&stream);
    return output;
}

void readCompressedFlood(benchmark::State& state, std::uint64_t megabytes)
{
    const std::uint64_t bytes = megabytes * megabyte;
    readForged(state, movie::fileType() + box("moov", compressedMovieBoxOfStream(compressedFlood(bytes), bytes)));
}
// As much as a compressed header may hold: inflated, then walked.
BENCHMARK_CAPTURE(readCompressedFlood, of16MB, 16)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(readCompressedFlood, of64MB, 64)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(readCompressedFlood, of512MB, 512)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(readCompressedFlood, of2000MB, 2000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Each header holds a flood of 32 MB, then the next header.
void readNestedCompressedHeaders(benchmark::State& state)
{
    const std::string flood = emptyBoxes(4 * megabyte);
    std::string header = compressedMovieBox(flood);
    for (int level = 1; level < 8; ++level) {
        header = compressedMovieBox(flood + header);
    }
    readForged(state, movie::fileType() + box("moov", header));
}
BENCHMARK(readNestedCompressedHeaders)->Unit(benchmark::kMillisecond)->Iterations(3);

enum class Misread { movieRunsPastTheEnd, userDataRunsPastItsParent, hoov, free };

void readMisreadFlood(benchmark::State& state, std::size_t megabytes, Misread form)
{
    std::string file = withBoxesInside(movieBytes({}), {"moov", "udta"}, emptyBoxes(megabytes * megabyte / 8));
    const std::size_t moov = file.rfind("moov") - 4;
    switch (form) {
    case Misread::movieRunsPastTheEnd:
        file = withBoxGrown(file, moov, 1);
        break;
    case Misread::userDataRunsPastItsParent:
        file = withBoxGrown(file, file.rfind("udta") - 4, 1);
        break;
    case Misread::hoov:
        file.replace(moov + 4, 4, "hoov");
        break;
    case Misread::free:
        file.replace(moov + 4, 4, "free");
        break;
    }
    readForged(state, file);
}
BENCHMARK_CAPTURE(readMisreadFlood, movieRunsPastTheEnd40MB, 40, Misread::movieRunsPastTheEnd)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(readMisreadFlood, userDataRunsPastItsParent40MB, 40, Misread::userDataRunsPastItsParent)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(readMisreadFlood, hoov40MB, 40, Misread::hoov)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(readMisreadFlood, free40MB, 40, Misread::free)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(readMisreadFlood, movieRunsPastTheEnd200MB, 200, Misread::movieRunsPastTheEnd)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(readMisreadFlood, free200MB, 200, Misread::free)->Unit(benchmark::kMillisecond)->Iterations(3);

// 41 MB of segment indexes of 65,535 references each, in the order `riseThenFall` says: rising for
// the first half then each index below all before it, or each one's references among all before.
void readSegmentReferences(benchmark::State& state, bool riseThenFall)
{
    std::string file = movie::fragmentedStart(0);
    const std::size_t length = movie::segmentIndex(0, std::vector<std::uint32_t>(65535, 1)).size();
    const int indexes = static_cast<int>(41 * megabyte / length);
    const std::uint64_t high = std::uint64_t{1} << 40;
    for (int index = 0; index < indexes; ++index) {
        const std::uint64_t end = file.size() + length;
        const auto n = static_cast<std::uint64_t>(index);
        std::uint64_t first = high - n - end;
        if (riseThenFall) {
            first = (index < indexes / 2 ? high + n * 65535 : high - (n - indexes / 2 + 1) * 65535) - end;
        }
        file += movie::segmentIndex(first, std::vector<std::uint32_t>(65535, riseThenFall ? 1 : 65536));
    }
    readForged(state, file);
}
BENCHMARK_CAPTURE(readSegmentReferences, riseThenFall41MB, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(readSegmentReferences, falling41MB, false)->Unit(benchmark::kMillisecond)->Iterations(3);

void readThinFragmentsOverTracks(benchmark::State& state, int fragments)
{
    readForged(state, movie::thinFragmentsOverTracks(1000, fragments));
}
BENCHMARK_CAPTURE(readThinFragmentsOverTracks, of10000, 10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(readThinFragmentsOverTracks, of100000, 100000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace forged
