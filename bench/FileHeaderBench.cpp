// Headers read per second over 2,000 JPEG files with full EXIF, against the floor of reading the
// first 64 KiB of each file in the same run. The files are written once and stay in the page cache.
// Then forged 40 MB HEIC and CR3 files made of 8-byte boxes, each read once: the time per file, and
// the memory the read adds to the process.
#include <benchmark/benchmark.h>

#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "PeakMemory.h"
#include "readers/FileHeaderReader.h"
#include "support/CameraFileFixture.h"
#include "support/ImageFixture.h"
#include "support/TemporaryFolder.h"

namespace {

constexpr int kFiles = 2000;
// A camera JPEG carries megabytes of scan data after its header; 96 KiB is enough to make the
// 64 KiB floor read a full 64 KiB.
constexpr std::size_t kScanBytes = 96 * 1024;

struct Photos {
    corvel::test::TemporaryFolder folder;
    std::vector<std::filesystem::path> files;

    Photos()
    {
        const auto model = folder / "model.jpg";
        corvel::test::writeImage(model, Exiv2::ImageType::jpeg, corvel::test::fullExif());
        std::string bytes = corvel::test::readFile(model);
        // Scan data goes before the end-of-image marker; header readers stop at start-of-scan.
        bytes.insert(bytes.size() - 2, std::string(kScanBytes, '\x5a'));
        for (int i = 0; i < kFiles; ++i) {
            files.push_back(folder / ("IMG_" + std::to_string(10000 + i) + ".jpg"));
            corvel::test::writeFile(files.back(), bytes);
        }
    }
};

const Photos& photos()
{
    static const Photos shared;
    return shared;
}

void readHeaders(benchmark::State& state)
{
    const auto& files = photos().files;
    for (auto _ : state) {
        for (const auto& file : files) {
            auto item = corvel::FileHeaderReader::readFile(file, file.filename().string());
            benchmark::DoNotOptimize(item);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(files.size()));
}
BENCHMARK(readHeaders)->Unit(benchmark::kMillisecond);

void readFirst64KiB(benchmark::State& state)
{
    const auto& files = photos().files;
    std::vector<char> buffer(64 * 1024);
    for (auto _ : state) {
        for (const auto& file : files) {
            std::ifstream in(file, std::ios::binary);
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            benchmark::DoNotOptimize(in.gcount());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(files.size()));
}
BENCHMARK(readFirst64KiB)->Unit(benchmark::kMillisecond);

// A file type box of the format, then empty boxes up to 40 MB: at the top level, or inside the box
// that the format's readers enter first.
std::string boxFlood(bool cr3, bool nested)
{
    constexpr std::size_t size = 40 << 20;
    const std::string emptyBox = corvel::test::box("free", "");
    std::string flood;
    flood.reserve(size);
    while (flood.size() < size) {
        flood += emptyBox;
    }
    if (nested) {
        flood = cr3 ? corvel::test::box("moov", flood) : corvel::test::fullBox("meta", 0, flood);
    }
    const std::string ftyp = cr3 ? corvel::test::box("ftyp", "crx " + corvel::test::bigEndian(1, 4) + "crx isom")
                                 : corvel::test::box("ftyp", "heic" + corvel::test::bigEndian(0, 4) + "mif1heic");
    return ftyp + flood;
}

void readBoxFlood(benchmark::State& state, bool cr3, bool nested)
{
    corvel::test::TemporaryFolder folder;
    const auto file = folder / (cr3 ? "flood.cr3" : "flood.heic");
    corvel::test::writeFile(file, boxFlood(cr3, nested));
    bool readable = false;
    for (auto _ : state) {
        readable = corvel::FileHeaderReader::readFile(file, "flood").has_value();
    }
    const std::int64_t memory = corvel::bench::peakAddedMemory(
        [&] { benchmark::DoNotOptimize(corvel::FileHeaderReader::readFile(file, "f")); });
    state.counters["readable"] = readable ? 1 : 0;
    state.counters["added_memory_MB"] = static_cast<double>(memory) / (1 << 20);
}
BENCHMARK_CAPTURE(readBoxFlood, heicTopLevel, false, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(readBoxFlood, heicInMeta, false, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(readBoxFlood, cr3TopLevel, true, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(readBoxFlood, cr3InMovie, true, true)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
