// Movies read by the movie reader program, as a folder scan reads them. First what a reader
// costs: the launcher's start with its first reader (once a run of Corvel), and each further
// reader forked from it (once a reading thread of a scan). Then a folder of 200 movies written by
// libavformat's own muxer, as cameras and phones write them (QuickTime movies of 10 to 60 seconds
// with Apple's creation date, MP4 files with the container's creation time, fragmented
// recordings), scanned whole by the folder source with its standard readers, as a first scan does:
// the time per scan and per movie.
//
// Then forged movies, each alone in a folder, scanned as a first scan does in a process of its own:
// the seconds the scan took and the peak resident sizes of the scanning process and of the reader
// program's processes (counters scan_s, scanning_MB, reader_MB). And a folder of 8 movies with
// segment indexes in their sample descriptions beside 21 real ones: how many real ones were read.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "MovieScanFigures.h"
#include "readers/FolderSource.h"
#include "readers/MovieReaderLauncher.h"
#include "support/CompressedMovieFixture.h"
#include "support/ForgedMovieFixture.h"
#include "support/MovieFixture.h"
#include "support/TemporaryFolder.h"
#include "support/VideoFixture.h"

namespace {

constexpr int kMovies = 200;

void startLauncherWithItsFirstReader(benchmark::State& state)
{
    for (auto _ : state) {
        corvel::MovieReaderLauncher launcher(corvel::MovieReaderLauncher::besideThisProgram());
        std::string why;
        benchmark::DoNotOptimize(launcher.launch({}, why));
    }
}
BENCHMARK(startLauncherWithItsFirstReader)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

void launchReader(benchmark::State& state)
{
    corvel::MovieReaderLauncher launcher(corvel::MovieReaderLauncher::besideThisProgram());
    std::string why;
    launcher.launch({}, why);
    for (auto _ : state) {
        benchmark::DoNotOptimize(launcher.launch({}, why));
    }
}
BENCHMARK(launchReader)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

const std::filesystem::path& movieFolder()
{
    static corvel::test::TemporaryFolder folder;
    static const bool made = [] {
        for (int n = 0; n < kMovies; ++n) {
            const int frames = 250 + (n % 6) * 250;
            const std::string name = "clip" + std::to_string(n);
            switch (n % 4) {
            case 0:
            case 1:
                corvel::test::writeVideo(folder / (name + ".mov"), frames,
                    {{"com.apple.quicktime.creationdate", "2024-05-01T14:03:09+0200"},
                        {"creation_time", "2024-05-01T12:03:09.000000Z"}});
                break;
            case 2:
                corvel::test::writeVideo(
                    folder / (name + ".mp4"), frames, {{"creation_time", "2023-11-20T08:15:00.000000Z"}});
                break;
            default:
                corvel::test::writeVideo(folder / (name + ".mp4"), frames,
                    {{"creation_time", "2022-07-04T18:30:00.000000Z"}}, "frag_keyframe+empty_moov+use_metadata_tags",
                    1000000);
                break;
            }
        }
        return true;
    }();
    benchmark::DoNotOptimize(made);
    return folder.path();
}

// Each scan gets its readers anew, forked from the run's launcher, which the first scan starts.
void scanFolderOfMovies(benchmark::State& state)
{
    const std::filesystem::path& folder = movieFolder();
    std::int64_t videos = 0;
    std::int64_t withDuration = 0;
    for (auto _ : state) {
        corvel::FolderSource source(folder, {});
        videos = 0;
        withDuration = 0;
        source.scan([&](corvel::MediaItem item) {
            ++videos;
            withDuration += item.duration ? 1 : 0;
        });
    }
    state.counters["videos"] = static_cast<double>(videos);
    state.counters["with_duration"] = static_cast<double>(withDuration);
    state.counters["per_movie"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kMovies, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(scanFolderOfMovies)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

void report(benchmark::State& state, const corvel::bench::MovieScanFigures& figures)
{
    state.counters["scan_s"] = figures.seconds;
    state.counters["scanning_MB"] = figures.scanningPeakMegabytes;
    state.counters["reader_MB"] = figures.readerPeakMegabytes;
    state.counters["items"] = static_cast<double>(figures.items);
    state.counters["with_duration"] = static_cast<double>(figures.withDuration);
}

void scanForgedMovie(benchmark::State& state, const std::function<std::string()>& forged)
{
    corvel::test::TemporaryFolder folder;
    corvel::test::writeFile(folder / "forged.mp4", forged());
    corvel::bench::MovieScanFigures figures;
    for (auto _ : state) {
        figures = corvel::bench::scanInChild(folder.path());
    }
    report(state, figures);
}

namespace forged = corvel::test::forged;
constexpr std::uint64_t compressedHeaderBytes = std::uint64_t{16} << 20;

BENCHMARK_CAPTURE(scanForgedMovie, wideCompressedHeaderEightDeep,
    [] { return forged::wideCompressedHeaderInSampleDescription(8, 4'500'000); })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(scanForgedMovie, segmentIndexesInSampleDescriptions,
    [] { return forged::segmentIndexesInSampleDescriptions(1000, 54); })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(scanForgedMovie, sixHundredCompressedHeaders,
    [] { return forged::compressedHeaders(600, compressedHeaderBytes - 64); })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(scanForgedMovie, emptyCompressedHeaders,
    [] { return forged::emptyCompressedHeaders(10150, compressedHeaderBytes); })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(scanForgedMovie, negativeSegmentOffsets, [] { return forged::negativeSegmentOffsets(12, 10000); })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(
    scanForgedMovie, negativeRandomAccessOffsets, [] { return forged::negativeRandomAccessOffsets(49000); })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(scanForgedMovie, longTrackRun, [] { return forged::longTrackRun(85'000'000); })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(scanForgedMovie, manySamples, [] { return corvel::test::movieOfManySamples(40'000'000); })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void scanSegmentIndexesBesideRealMovies(benchmark::State& state)
{
    corvel::test::TemporaryFolder folder;
    const std::string forgedMovie = forged::segmentIndexesInSampleDescriptions(1000, 54);
    for (int n = 0; n < 8; ++n) {
        corvel::test::writeFile(folder / ("forged" + std::to_string(n) + ".mp4"), forgedMovie);
    }
    for (int n = 0; n < 21; ++n) {
        corvel::test::writeVideo(folder / ("clip" + std::to_string(n) + ".mov"), 250 + n * 50,
            {{"com.apple.quicktime.creationdate", "2024-05-01T14:03:09+0200"}});
    }
    corvel::bench::MovieScanFigures figures;
    for (auto _ : state) {
        figures = corvel::bench::scanInChild(folder.path());
    }
    report(state, figures);
}
BENCHMARK(scanSegmentIndexesBesideRealMovies)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
