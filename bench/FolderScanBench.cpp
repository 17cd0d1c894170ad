// The folder source imported into a store file, over two trees kept in the page cache: 20,000 small
// JPEG files with full EXIF, and camera JPEGs of 1 to 6 MB with maker notes, XMP and thumbnails
// (both written once through exiv2). For each tree: the floor of reading the first 64 KiB of every
// file on one thread, a first scan and a rescan with nothing changed, all in the same run. exiftool
// reading the same tags over the small tree and the sample library's import close the run.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "JpegTree.h"
#include "readers/FolderSource.h"
#include "readers/SampleSource.h"
#include "store/MediaStore.h"
#include "support/TemporaryFolder.h"

extern char** environ;

namespace corvel {
namespace {

constexpr int kFiles = 20000;
// Camera JPEGs average 3.5 MB: this many keep the tree within a few gigabytes of page cache.
constexpr int kCameraFiles = 1000;

std::filesystem::path dataFolder()
{
    const char* configured = std::getenv("CORVEL_BENCH_DATA");
    return configured != nullptr ? std::filesystem::path(configured) : std::filesystem::path("build/bench/data");
}

// Reads every file once, so that all runs measure a warm cache.
void warm(const std::filesystem::path& root)
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            benchmark::DoNotOptimize(bytes);
        }
    }
}

const std::filesystem::path& tree()
{
    static const std::filesystem::path root = [] {
        std::filesystem::create_directories(dataFolder());
        std::filesystem::path made = bench::jpegTree(dataFolder(), kFiles);
        warm(made);
        return made;
    }();
    return root;
}

const std::filesystem::path& cameraTree()
{
    static const std::filesystem::path root = [] {
        std::filesystem::create_directories(dataFolder());
        std::filesystem::path made = bench::cameraJpegTree(dataFolder(), kCameraFiles);
        warm(made);
        return made;
    }();
    return root;
}

struct Tree {
    const std::filesystem::path& (*root)();
    std::int64_t files;
};
const Tree smallJpegs{&tree, kFiles};
const Tree cameraJpegs{&cameraTree, kCameraFiles};

// The standard readers, counting the image and video files they open from the read threads.
struct CountingReaders {
    std::shared_ptr<std::atomic<std::int64_t>> opened = std::make_shared<std::atomic<std::int64_t>>(0);

    FolderFileReaders readers() const
    {
        FolderFileReaders readers = FolderFileReaders::standard();
        readers.readImage = [count = opened, read = readers.readImage](int folder, const auto& path, const auto& id) {
            ++*count;
            return read(folder, path, id);
        };
        readers.readVideo = [count = opened, read = readers.readVideo](int folder, const auto& path, const auto& id) {
            ++*count;
            return read(folder, path, id);
        };
        return readers;
    }
};

void reportFiles(benchmark::State& state, std::int64_t files)
{
    state.SetItemsProcessed(state.iterations() * files);
    state.counters["files_per_second"]
        = benchmark::Counter(static_cast<double>(state.iterations() * files), benchmark::Counter::kIsRate);
}

// The floor: the first 64 KiB of every file of the tree, read on one thread.
void readFirst64KiB(benchmark::State& state, const Tree& tree)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tree.root())) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    std::vector<char> buffer(64 * 1024);
    for (auto _ : state) {
        for (const std::filesystem::path& file : files) {
            const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
            benchmark::DoNotOptimize(::read(fd, buffer.data(), buffer.size()));
            ::close(fd);
        }
    }
    reportFiles(state, tree.files);
}
BENCHMARK_CAPTURE(readFirst64KiB, smallJpegs, smallJpegs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void folderFirstScan(benchmark::State& state, const Tree& tree)
{
    const std::filesystem::path& root = tree.root();
    std::int64_t stored = 0;
    std::int64_t opened = 0;
    for (auto _ : state) {
        state.PauseTiming();
        test::TemporaryFolder storeFolder;
        auto store = MediaStore::open((storeFolder / "library.sqlite").string());
        CountingReaders counting;
        FolderSource source(root, {}, counting.readers());
        state.ResumeTiming();
        stored = store->importSource(source, std::chrono::seconds(1)).itemCount;
        opened = *counting.opened;
    }
    state.counters["items"] = static_cast<double>(stored);
    state.counters["files_opened"] = static_cast<double>(opened);
    reportFiles(state, tree.files);
}
BENCHMARK_CAPTURE(folderFirstScan, smallJpegs, smallJpegs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// As the library coordinator runs it: the stamps of the stored items, then the import, which keeps
// every unchanged item where it is.
void folderRescanUnchanged(benchmark::State& state, const Tree& tree)
{
    const std::filesystem::path& root = tree.root();
    test::TemporaryFolder storeFolder;
    auto store = MediaStore::open((storeFolder / "library.sqlite").string());
    FolderSource first(root, {});
    store->importSource(first, std::chrono::seconds(1));
    std::int64_t stored = 0;
    std::int64_t opened = 0;
    for (auto _ : state) {
        CountingReaders counting;
        FolderSource source
            = FolderSource::withStamps(root, FolderSource::previousStamps(*store, root), counting.readers());
        stored = store->importSource(source, std::chrono::seconds(1)).itemCount;
        opened = *counting.opened;
    }
    state.counters["items"] = static_cast<double>(stored);
    state.counters["files_opened"] = static_cast<double>(opened);
    reportFiles(state, tree.files);
}
BENCHMARK_CAPTURE(folderRescanUnchanged, smallJpegs, smallJpegs)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

BENCHMARK_CAPTURE(readFirst64KiB, cameraJpegs, cameraJpegs)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(folderFirstScan, cameraJpegs, cameraJpegs)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(folderRescanUnchanged, cameraJpegs, cameraJpegs)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

// The reader's own share of the two scans, without the store: the items go to a sink that drops
// them, and the rescan is given the first scan's items as its previous items.
std::vector<MediaItem> readerItems(const std::filesystem::path& root, std::vector<MediaItem> previous)
{
    std::vector<MediaItem> items;
    FolderSource source(root, std::move(previous));
    source.scan([&](MediaItem item) { items.push_back(std::move(item)); });
    return items;
}

void folderFirstScanReaderOnly(benchmark::State& state)
{
    const std::filesystem::path& root = tree();
    for (auto _ : state) {
        benchmark::DoNotOptimize(readerItems(root, {}));
    }
    reportFiles(state, kFiles);
}
BENCHMARK(folderFirstScanReaderOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void folderRescanReaderOnly(benchmark::State& state)
{
    const std::filesystem::path& root = tree();
    const std::vector<MediaItem> first = readerItems(root, {});
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<MediaItem> previous = first;
        state.ResumeTiming();
        benchmark::DoNotOptimize(readerItems(root, std::move(previous)));
    }
    reportFiles(state, kFiles);
}
BENCHMARK(folderRescanReaderOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void folderPreviousItems(benchmark::State& state)
{
    const std::filesystem::path& root = tree();
    test::TemporaryFolder storeFolder;
    auto store = MediaStore::open((storeFolder / "library.sqlite").string());
    FolderSource first(root, {});
    store->importSource(first, std::chrono::seconds(1));
    for (auto _ : state) {
        benchmark::DoNotOptimize(FolderSource::previousItems(*store, root));
    }
    reportFiles(state, kFiles);
}
BENCHMARK(folderPreviousItems)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// exiftool as a photographer would run it over the tree, asked for the tags the header reader
// reads; its JSON goes to /dev/null.
void exiftoolSameTags(benchmark::State& state)
{
    const std::string root = tree().string();
    std::vector<std::string> arguments{"exiftool", "-fast2", "-json", "-r", "-Make", "-Model", "-LensModel",
        "-LensMake", "-FocalLength", "-FocalLengthIn35mmFormat", "-FNumber", "-ExposureTime", "-ISO", "-Flash",
        "-DateTimeOriginal", "-GPSLatitude", "-GPSLongitude", "-GPSAltitude", "-Orientation", "-ImageWidth",
        "-ImageHeight", "-FileSize", root};
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t child = 0;
        const int spawned = posix_spawnp(&child, "exiftool", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        if (spawned != 0 || ::waitpid(child, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("exiftool did not run (install libimage-exiftool-perl)");
            break;
        }
    }
    reportFiles(state, kFiles);
}
BENCHMARK(exiftoolSameTags)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void sampleLibraryImport(benchmark::State& state)
{
    std::int64_t stored = 0;
    for (auto _ : state) {
        state.PauseTiming();
        test::TemporaryFolder storeFolder;
        auto store = MediaStore::open((storeFolder / "library.sqlite").string());
        state.ResumeTiming();
        SampleSource sample;
        stored = store->importSource(sample, std::chrono::seconds(1)).itemCount;
    }
    state.counters["items"] = static_cast<double>(stored);
    state.SetItemsProcessed(state.iterations() * stored);
}
BENCHMARK(sampleLibraryImport)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace corvel
