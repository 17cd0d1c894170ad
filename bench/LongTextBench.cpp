// A forged TIFF whose lens name or serial number is 100 MB of text, beside the same photo with a
// real lens name and one whose lens name is exactly as long as a stored text may be. For each:
// reading its header (the time per read and the memory one read adds to the process), and scanning
// its folder into a store that holds the sample library, then counting every statistic once (a
// statistics snapshot, and each statistic's group counts through SQL): the time of both, and how
// much the scan made the store grow beyond the sample library alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "PeakMemory.h"
#include "ScratchStore.h"
#include "readers/FileHeaderReader.h"
#include "readers/FolderSource.h"
#include "readers/SampleSource.h"
#include "stats/Statistic.h"
#include "stats/Statistics.h"
#include "stats/StatisticsSnapshot.h"
#include "store/StoredText.h"
#include "support/CameraFileFixture.h"
#include "support/TemporaryFolder.h"

namespace corvel {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t forgedBytes = std::size_t{100} << 20;

constexpr std::uint16_t serialNumberTag = 0xa431;
constexpr std::uint16_t lensModelTag = 0xa434;

struct Photo {
    std::uint16_t tag;
    std::size_t length;
};

const Photo realLens{lensModelTag, 0};
const Photo longestLens{lensModelTag, StoredText::longest};
const Photo forgedLens{lensModelTag, forgedBytes};
const Photo forgedSerial{serialNumberTag, forgedBytes};

// One directory entry of a TIFF: its tag, type, count and value bytes.
struct Entry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::string value;
};

Entry ascii(std::uint16_t tag, const std::string& text)
{
    return {tag, 2, static_cast<std::uint32_t>(text.size() + 1), text + '\0'};
}

Entry rational(std::uint16_t tag, std::uint32_t numerator, std::uint32_t denominator)
{
    return {tag, 5, 1, test::littleEndian(numerator, 4) + test::littleEndian(denominator, 4)};
}

// A directory whose values longer than four bytes go to `data`, which will start at `dataAt`.
std::string directory(const std::vector<Entry>& entries, std::string& data, std::uint32_t dataAt)
{
    std::string bytes = test::littleEndian(entries.size(), 2);
    for (const Entry& entry : entries) {
        bytes += test::littleEndian(entry.tag, 2) + test::littleEndian(entry.type, 2)
                 + test::littleEndian(entry.count, 4);
        if (entry.value.size() <= 4) {
            bytes += entry.value + std::string(4 - entry.value.size(), '\0');
        } else {
            bytes += test::littleEndian(dataAt + data.size(), 4);
            data += entry.value;
            data.resize(data.size() + data.size() % 2);
        }
    }
    return bytes + test::littleEndian(0, 4);
}

// A little-endian TIFF of a first directory and an Exif directory, written byte by byte: exiv2's
// own writer would hold a text of 100 MB several times over while writing it.
std::string tiffBytes(std::vector<Entry> first, const std::vector<Entry>& exif)
{
    const auto directorySize = [](std::size_t entries) { return static_cast<std::uint32_t>(2 + 12 * entries + 4); };
    const std::uint32_t exifAt = 8 + directorySize(first.size() + 1);
    const std::uint32_t dataAt = exifAt + directorySize(exif.size());
    first.push_back({0x8769, 4, 1, test::littleEndian(exifAt, 4)});
    std::string data;
    std::string bytes = std::string("II*\0", 4) + test::littleEndian(8, 4) + directory(first, data, dataAt);
    bytes += directory(exif, data, dataAt);
    return bytes + data;
}

// A camera's details, with the text under `photo.tag` of `photo.length` bytes (a real lens name
// when 0), written as a TIFF alone in a folder of its own.
fs::path writePhoto(const test::TemporaryFolder& folder, const Photo& photo)
{
    const auto text = [&](std::uint16_t tag, const char* real) {
        return ascii(tag, photo.length > 0 && photo.tag == tag ? std::string(photo.length, 'L') : real);
    };
    const std::string bytes
        = tiffBytes({{0x0100, 3, 1, test::littleEndian(1, 2)}, {0x0101, 3, 1, test::littleEndian(1, 2)},
                        ascii(0x010f, "FUJIFILM"), ascii(0x0110, "X-T5")},
            {rational(0x829d, 28, 10), ascii(0x9003, "2024:05:01 14:03:09"), rational(0x920a, 23, 1),
                text(serialNumberTag, "1234"), text(lensModelTag, "XF23mmF1.4 R LM WR")});
    const fs::path path = folder / "photo" / "DSCF0001.tif";
    fs::create_directories(path.parent_path());
    test::writeFile(path, bytes);
    return path;
}

void readHeader(benchmark::State& state, const Photo& photo)
{
    test::TemporaryFolder folder;
    const fs::path file = writePhoto(folder, photo);
    std::optional<FileHeaderReader::FileHeader> header;
    for (auto _ : state) {
        header = FileHeaderReader::readFileHeader(file, "DSCF0001.tif");
    }
    const std::int64_t memory = bench::peakAddedMemory(
        [&] { benchmark::DoNotOptimize(FileHeaderReader::readFileHeader(file, "DSCF0001.tif")); });
    state.counters["file_MB"] = static_cast<double>(fs::file_size(file)) / (1 << 20);
    state.counters["added_memory_MB"] = static_cast<double>(memory) / (1 << 20);
    state.counters["lens_kept"] = header && header->item.lens ? 1 : 0;
    state.counters["serial_kept"] = header && header->item.attributes.contains("serialNumber") ? 1 : 0;
    state.counters["dropped_texts"] = header ? static_cast<double>(header->droppedTexts) : -1;
}
BENCHMARK_CAPTURE(readHeader, realLens, realLens)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(readHeader, longestLens, longestLens)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(readHeader, forgedLens100MB, forgedLens)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(readHeader, forgedSerial100MB, forgedSerial)->Unit(benchmark::kMillisecond)->Iterations(3);

void importSample(MediaStore& store)
{
    SampleSource sample;
    store.importSource(sample, std::chrono::seconds(1));
}

// The bytes of a store's files once it is closed.
double closedStoreBytes(ScratchStore& store)
{
    store.close();
    double bytes = 0;
    for (const char* suffix : {"", "-wal"}) {
        std::error_code error;
        const std::uintmax_t size = fs::file_size(store.path() + suffix, error);
        bytes += error ? 0 : static_cast<double>(size);
    }
    return bytes;
}

// Every statistic counted once over the photos of all sources, as the statistics screen does after
// a scan: the snapshot it counts from, and each statistic's group counts through SQL.
std::size_t countEveryStatistic(MediaStore& store)
{
    std::size_t rows = StatisticsSnapshot::make(store)->itemCount();
    const FilterSet photos{std::nullopt, {MediaKind::photo}, std::nullopt, std::nullopt};
    for (const Statistic& statistic : Statistic::all()) {
        rows += Statistics::groupCounts(statistic.countedDimension(photos.lens), statistic.measure, photos, store)
                    .size();
    }
    return rows;
}

struct ScanAndCount {
    double scanSeconds = 0;
    double countSeconds = 0;
    double growth = 0;
};

// The folder of `file` scanned into a store that holds the sample library, then every statistic
// counted; the store's growth is beside `sampleOnly`, the bytes of the sample library alone.
ScanAndCount scanAndCountOnce(const fs::path& file, double sampleOnly)
{
    ScratchStore store(importSample);
    const auto start = Clock::now();
    FolderSource source(file.parent_path(), {});
    store->importSource(source, std::chrono::seconds(1));
    const auto scanned = Clock::now();
    benchmark::DoNotOptimize(countEveryStatistic(*store));
    const auto counted = Clock::now();
    return {std::chrono::duration<double>(scanned - start).count(),
        std::chrono::duration<double>(counted - scanned).count(), closedStoreBytes(store) - sampleOnly};
}

void scanAndCount(benchmark::State& state, const Photo& photo)
{
    test::TemporaryFolder folder;
    const fs::path file = writePhoto(folder, photo);
    const double sampleOnly = [] {
        ScratchStore store(importSample);
        return closedStoreBytes(store);
    }();
    // Once untimed: the vocabulary, the country shapes and the image library are set up once per
    // process.
    scanAndCountOnce(file, sampleOnly);
    ScanAndCount total;
    for (auto _ : state) {
        const ScanAndCount run = scanAndCountOnce(file, sampleOnly);
        state.SetIterationTime(run.scanSeconds + run.countSeconds);
        total.scanSeconds += run.scanSeconds;
        total.countSeconds += run.countSeconds;
        total.growth += run.growth;
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["scan_ms"] = total.scanSeconds * 1000 / iterations;
    state.counters["count_ms"] = total.countSeconds * 1000 / iterations;
    state.counters["store_growth_MB"] = total.growth / iterations / (1 << 20);
}
BENCHMARK_CAPTURE(scanAndCount, realLens, realLens)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(scanAndCount, longestLens, longestLens)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(scanAndCount, forgedLens100MB, forgedLens)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(scanAndCount, forgedSerial100MB, forgedSerial)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

} // namespace
} // namespace corvel
