// The folder source imported into a store file, over two trees kept in the page cache: 20,000 small
// JPEG files with full EXIF, and camera JPEGs of 1 to 6 MB with maker notes, XMP and thumbnails
// (both written once through exiv2). For each tree, in one run: the floor of reading the first
// 64 KiB of every file on one thread, the floor of walking the tree with each file's size and
// modification time, a first scan, a rescan with nothing changed and a rescan with one file in a
// hundred changed, each in files per second and as a ratio to its floor. exiftool reading the same
// tags over the small tree, a folder of 100,000 empty image files (counted as unreadable), folders of
// photos whose XMP packets declare many namespaces never met before, a folder of TIFFs whose XMP
// packets nest a million elements deep and the sample library's import close the run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <ftw.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "JpegTree.h"
#include "PeakMemory.h"
#include "readers/FolderSource.h"
#include "readers/SampleSource.h"
#include "store/MediaStore.h"
#include "support/TemporaryFolder.h"
#include "support/XmpPacketFixture.h"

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

void reportFiles(benchmark::State& state, std::int64_t files)
{
    state.SetItemsProcessed(state.iterations() * files);
    state.counters["files_per_second"]
        = benchmark::Counter(static_cast<double>(state.iterations() * files), benchmark::Counter::kIsRate);
}

// The files of the tree, in walk order.
std::vector<std::filesystem::path> filesOf(const std::filesystem::path& root)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    return files;
}

// The floor of a first scan: the first 64 KiB of every file, read on one thread.
void readFirst64KiB(const std::vector<std::filesystem::path>& files)
{
    std::vector<char> buffer(64 * 1024);
    for (const std::filesystem::path& file : files) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        benchmark::DoNotOptimize(::read(fd, buffer.data(), buffer.size()));
        ::close(fd);
    }
}

// The floor of a rescan: the tree listed with each entry's size and modification time, as
// `find -printf '%s %T@ %p'` lists it.
std::int64_t g_walkSum = 0;
int noteEntry(const char*, const struct stat* status, int, struct FTW*)
{
    g_walkSum += status->st_size + status->st_mtim.tv_nsec;
    return 0;
}

void walkTree(const std::filesystem::path& root)
{
    ::nftw(root.c_str(), noteEntry, 64, FTW_PHYS);
    benchmark::DoNotOptimize(g_walkSum);
}

// The median time of `runs` runs of `work`, each after `prepare` (untimed).
template <typename Work, typename Prepare> double medianSeconds(int runs, Work&& work, Prepare&& prepare)
{
    std::vector<double> seconds;
    for (int run = 0; run < runs; ++run) {
        prepare(run);
        const auto start = std::chrono::steady_clock::now();
        work();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

template <typename Work> double medianSeconds(int runs, Work&& work)
{
    return medianSeconds(runs, std::forward<Work>(work), [](int) {});
}

// One file in a hundred of the tree, changed for a rescan: its ISO speed takes the round's number.
// The files' bytes and times are put back when the value goes, so the tree stays as it was made.
class ChangedFiles {
public:
    explicit ChangedFiles(const std::vector<std::filesystem::path>& files)
    {
        for (std::size_t index = 0; index < files.size(); index += 100) {
            struct stat status { };
            ::stat(files[index].c_str(), &status);
            m_saved.push_back({files[index], test::readFile(files[index]), status.st_mtim});
        }
    }
    ChangedFiles(const ChangedFiles&) = delete;
    ChangedFiles& operator=(const ChangedFiles&) = delete;
    ~ChangedFiles()
    {
        for (const Saved& saved : m_saved) {
            test::writeFile(saved.path, saved.bytes);
            const struct timespec times[2] = {saved.modified, saved.modified};
            ::utimensat(AT_FDCWD, saved.path.c_str(), times, 0);
        }
    }

    std::size_t size() const { return m_saved.size(); }

    // The changes are on the disk before the rescan starts, as a camera's files long since are:
    // the store's own commit would otherwise wait for them to be written.
    void change(int round)
    {
        for (const Saved& saved : m_saved) {
            Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(saved.path.string());
            image->readMetadata();
            image->writeXmpFromPacket(true);
            image->exifData()["Exif.Photo.ISOSpeedRatings"] = std::to_string(1000 + round);
            image->writeMetadata();
            const int fd = ::open(saved.path.c_str(), O_RDONLY | O_CLOEXEC);
            ::fsync(fd);
            ::close(fd);
        }
    }

private:
    struct Saved {
        std::filesystem::path path;
        std::string bytes;
        struct timespec modified;
    };
    std::vector<Saved> m_saved;
};

std::int64_t rescanByStamps(MediaStore& store, const std::filesystem::path& root)
{
    FolderSource source = FolderSource::withStamps(root, FolderSource::previousStamps(store, root));
    return store.importSource(source, std::chrono::seconds(1)).summary.filesRead;
}

// Every figure of a tree in one run, each the median of three runs: files per second, and the
// ratios the scans are held to.
void folderScanFigures(benchmark::State& state, const Tree& tree)
{
    const std::filesystem::path& root = tree.root();
    const std::vector<std::filesystem::path> files = filesOf(root);
    const auto files64 = static_cast<double>(files.size());
    for (auto _ : state) {
        const double floor64 = medianSeconds(3, [&] { readFirst64KiB(files); });
        const double walk = medianSeconds(3, [&] { walkTree(root); });
        std::unique_ptr<test::TemporaryFolder> storeFolder;
        std::unique_ptr<MediaStore> store;
        const double first = medianSeconds(
            3,
            [&] {
                FolderSource source(root, {});
                store->importSource(source, std::chrono::seconds(1));
            },
            [&](int) {
                store.reset();
                storeFolder = std::make_unique<test::TemporaryFolder>();
                store = MediaStore::open((*storeFolder / "library.sqlite").string());
            });
        std::int64_t readByRescan = 0;
        const double rescan = medianSeconds(3, [&] { readByRescan += rescanByStamps(*store, root); });
        ChangedFiles changed(files);
        std::int64_t readByChangedRescan = 0;
        const double changedRescan = medianSeconds(
            3, [&] { readByChangedRescan += rescanByStamps(*store, root); }, [&](int run) { changed.change(run); });

        state.counters["floor64KiB_files_per_s"] = files64 / floor64;
        state.counters["walk_files_per_s"] = files64 / walk;
        state.counters["first_files_per_s"] = files64 / first;
        state.counters["first_share_of_floor64KiB"] = floor64 / first;
        state.counters["rescan_files_per_s"] = files64 / rescan;
        state.counters["rescan_over_walk"] = rescan / walk;
        state.counters["rescan_speedup_over_first"] = first / rescan;
        state.counters["changed1pc_files_per_s"] = files64 / changedRescan;
        state.counters["changed1pc_share_of_first"] = changedRescan / first;
        state.counters["files_read_by_rescans"] = static_cast<double>(readByRescan);
        state.counters["files_read_by_1pc_rescans"] = static_cast<double>(readByChangedRescan) / 3;
        state.counters["changed_files"] = static_cast<double>(changed.size());
    }
}
BENCHMARK_CAPTURE(folderScanFigures, smallJpegs, smallJpegs)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(folderScanFigures, cameraJpegs, cameraJpegs)->Unit(benchmark::kMillisecond)->Iterations(1);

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

// One real photo among 100,000 empty ".jpg" files, all in one folder, scanned without a store.
void folderOfEmptyFiles(benchmark::State& state)
{
    constexpr int emptyFiles = 100000;
    test::TemporaryFolder folder;
    test::writeImage(folder / "real.jpg", Exiv2::ImageType::jpeg, bench::exifOf(0));
    for (int index = 0; index < emptyFiles; ++index) {
        const std::filesystem::path path = folder / ("empty-" + std::to_string(index) + ".jpg");
        ::close(::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
    }
    FolderScanSummary summary;
    for (auto _ : state) {
        FolderSource source(folder.path(), {});
        summary
            = source.scanReportingTotal([](std::int64_t) {}, [](MediaItem item) { benchmark::DoNotOptimize(item); });
    }
    state.counters["unreadable"] = static_cast<double>(summary.unreadable);
    reportFiles(state, emptyFiles + 1);
}
BENCHMARK(folderOfEmptyFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Folders of 300 small JPEGs whose XMP packets each declare 150 namespaces that no packet before
// used, with a property in each, beside the auxiliary lens and serial number: each iteration is the
// first scan of a new such folder, so that later ones meet everything the earlier ones declared.
void folderOfUnknownNamespaces(benchmark::State& state)
{
    constexpr int photos = 300;
    constexpr int namespaces = 150;
    int round = 0;
    std::int64_t withSerial = 0;
    for (auto _ : state) {
        state.PauseTiming();
        test::TemporaryFolder folder;
        for (int index = 0; index < photos; ++index) {
            const std::filesystem::path path = folder / ("IMG_" + std::to_string(index) + ".jpg");
            test::writeImage(path, Exiv2::ImageType::jpeg, bench::exifOf(index));
            const std::string tag = std::to_string(round) + "-" + std::to_string(index);
            test::writeXmpPacket(path,
                test::xmpPacket(test::auxAttributes("Lens " + tag, tag) + test::unknownNamespaces(tag, namespaces)));
        }
        ++round;
        state.ResumeTiming();
        withSerial = 0;
        FolderSource source(folder.path(), {});
        source.scan([&](MediaItem item) { withSerial += item.attributes.contains("serialNumber") ? 1 : 0; });
    }
    state.counters["photos_with_serial"] = static_cast<double>(withSerial);
    reportFiles(state, photos);
}
BENCHMARK(folderOfUnknownNamespaces)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// Sixteen TIFFs of 4 MB, each holding an XMP packet in the auxiliary namespace that opens 1.3
// million elements inside its description and closes none: the scan's time, and the most memory
// one scan adds (measured in a child process).
void folderOfDeepXmpPackets(benchmark::State& state)
{
    constexpr int photos = 16;
    constexpr int depth = 1'300'000;
    test::TemporaryFolder folder;
    std::string elements;
    for (int level = 0; level < depth; ++level) {
        elements += "<a>";
    }
    const std::string packet = test::xmpPacket(test::auxAttributes("Lens", "1"), elements);
    for (int index = 0; index < photos; ++index) {
        const std::filesystem::path path = folder / ("IMG_" + std::to_string(index) + ".tif");
        test::writeImage(path, Exiv2::ImageType::tiff, bench::exifOf(index));
        test::writeXmpPacket(path, packet);
    }
    warm(folder.path());
    const auto scan = [&] {
        std::int64_t read = 0;
        FolderSource source(folder.path(), {});
        source.scan([&](const MediaItem&) { ++read; });
        return read;
    };
    // Measured first: the timed scans leave the memory they freed to this process, where the
    // child would find it already resident.
    const std::int64_t memory = bench::peakAddedMemory([&] { benchmark::DoNotOptimize(scan()); });
    std::int64_t read = 0;
    for (auto _ : state) {
        read = scan();
    }
    state.counters["photos_read"] = static_cast<double>(read);
    state.counters["added_memory_MB"] = static_cast<double>(memory) / (1 << 20);
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(folder / "IMG_0.tif")) / (1 << 20);
    reportFiles(state, photos);
}
BENCHMARK(folderOfDeepXmpPackets)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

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
