// Forged MP4 files of 40 and 200 MB made of 8-byte boxes after a file type box, at the top level or
// inside the movie box, each read once per iteration through the video reader with its usual time
// limit: the time per file, and whether the reader took it for a readable container.
#include <benchmark/benchmark.h>

#include <string>

#include "readers/VideoDetailsReader.h"
#include "support/CameraFileFixture.h"
#include "support/TemporaryFolder.h"

namespace {

std::string movieFlood(std::size_t megabytes, bool inMovie)
{
    const std::size_t size = megabytes << 20;
    const std::string emptyBox = corvel::test::box("free", "");
    std::string flood;
    flood.reserve(size + 64);
    while (flood.size() < size) {
        flood += emptyBox;
    }
    if (inMovie) {
        flood = corvel::test::box("moov", flood);
    }
    return corvel::test::box("ftyp", "isom" + corvel::test::bigEndian(512, 4) + "isomiso2mp41") + flood;
}

void readMovieFlood(benchmark::State& state, std::size_t megabytes, bool inMovie)
{
    corvel::test::TemporaryFolder folder;
    const auto file = folder / "flood.mp4";
    corvel::test::writeFile(file, movieFlood(megabytes, inMovie));
    bool readable = false;
    for (auto _ : state) {
        readable = corvel::VideoDetailsReader::load(file).readable;
    }
    state.counters["readable"] = readable ? 1 : 0;
}
BENCHMARK_CAPTURE(readMovieFlood, topLevel40MB, 40, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(readMovieFlood, topLevel200MB, 200, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(readMovieFlood, inMovie40MB, 40, true)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
