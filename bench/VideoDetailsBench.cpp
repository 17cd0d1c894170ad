// Forged MP4 files of 40 and 200 MB made of 8-byte boxes after a file type box, at the top level or
// inside the movie box, and floods of 40 MB (200 MB in the user data) inside the boxes of a small
// movie where its tracks and fragments keep theirs; then fragmented movies of 5,100 to 100,000
// fragments, and the most boxes a forged one can hold within the limits. Each file is read once
// per iteration through the video reader with its usual time limit: the time per file, whether
// the reader took it for a readable container, and the duration it read.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "readers/VideoDetailsReader.h"
#include "support/CameraFileFixture.h"
#include "support/MovieFixture.h"
#include "support/TemporaryFolder.h"

namespace {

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
        details = corvel::VideoDetailsReader::load(file);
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
