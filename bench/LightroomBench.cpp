// Lightroom reading over a synthetic catalogue of 50,000 asset documents: decoding and mapping
// alone, and the whole catalogue read (copy, open, count, decode, map) through the source. Then
// single 16 MiB documents: the time to decode one and the memory its decoding adds to the process.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "PeakMemory.h"
#include "readers/LightroomLibrary.h"
#include "readers/LightroomSource.h"
#include "readers/MessagePackDecoder.h"
#include "store/MediaStore.h"
#include "store/ScanPhases.h"
#include "support/LightroomPackage.h"
#include "support/MessagePackWriter.h"

namespace {

using namespace corvel;
using namespace corvel::test;

// Sizes the catalogue and is also the item count the later benchmarks check against, so changing
// it moves both together. With indices 0 to 49,999, the generated file numbers 10000 + i keep five
// digits.
constexpr int documentCount = 50000;

// Builds one encoded asset document whose contents depend on nothing but the index, so repeated
// runs measure identical input. Values that vary are taken modulo small ranges: index 10, for
// example, gives month 1 + 10 % 9 = 2 and second 30, hence "2024-02-12T08:15:30", with rating 10 %
// 6 = 4.
std::string assetDocument(int i)
{
    // The array behind this initializer list lives as long as the variable, so it is still valid
    // when the return expression below passes it to the packer.
    std::initializer_list<std::pair<std::string, Pack>> develop = {
        {"userUpdated", pack::text("2024-03-01T10:00:00Z")},
        {"Exposure2012", pack::real(0.35)},
        {"Contrast2012", pack::integer(12)},
        {"Highlights2012", pack::integer(-40)},
        {"Shadows2012", pack::integer(25)},
        {"Whites2012", pack::integer(8)},
        {"Blacks2012", pack::integer(-6)},
        {"Texture", pack::integer(10)},
        {"Clarity2012", pack::integer(5)},
        {"Dehaze", pack::integer(0)},
        {"Vibrance", pack::integer(14)},
        {"Saturation", pack::integer(0)},
        {"Temperature", pack::integer(5400)},
        {"Tint", pack::integer(4)},
        {"ProcessVersion", pack::text("11.0")},
        {"LookName", pack::text("Adobe Color")},
    };
    // The literal "0" before the month is sound because 1 + i % 9 never exceeds 9. Every third
    // document, starting with index 0, carries the Apple make and model, and the others the Sony
    // ones.
    return pack::map(
        {
            {"captureDate", pack::text("2024-0" + std::to_string(1 + i % 9) + "-12T08:15:3" + std::to_string(i % 10))},
            {"xmp",
                pack::map({{"tiff", pack::map({{"Make", pack::text(i % 3 ? "SONY" : "Apple")},
                                        {"Model", pack::text(i % 3 ? "ILCE-7M4" : "iPhone 15 Pro")},
                                        {"Orientation", pack::text("1")}})},
                    {"exif", pack::map({{"FocalLength", pack::array({pack::integer(24 + i % 50), pack::integer(1)})},
                                 {"FocalLengthIn35mmFilm", pack::integer(24 + i % 50)},
                                 {"FNumber", pack::array({pack::integer(28), pack::integer(10)})},
                                 {"ExposureTime", pack::array({pack::integer(1), pack::integer(250)})},
                                 {"ISOSpeedRatings", pack::integer(100 * (1 + i % 16))},
                                 {"FlashFired", pack::boolean(false)}, {"ExposureProgram", pack::text("2")},
                                 {"MeteringMode", pack::text("5")},
                                 {"ExposureBiasValue", pack::array({pack::integer(-1), pack::integer(3)})}})},
                    {"aux", pack::map(
                                {{"Lens", pack::text("FE 24-70mm F2.8 GM II")}, {"SerialNumber", pack::text("4051234")},
                                    {"ApproximateFocusDistance", pack::real(3.2)}})}})},
            {"location", pack::map({{"latitude", pack::real(38.7 + i * 1e-5)},
                             {"longitude", pack::real(-9.1 - i * 1e-5)}, {"isoCountryCode", pack::text("pt")},
                             {"country", pack::text("Portugal")}, {"city", pack::text("Lisbon")}})},
            {"importSource",
                pack::map({{"originalWidth", pack::integer(7008)}, {"originalHeight", pack::integer(4672)},
                    {"fileName", pack::text("DSC" + std::to_string(10000 + i) + ".ARW")},
                    {"fileSize", pack::integer(25000000 + i)}, {"importTimestamp", pack::text("2024-03-01T09:00:00Z")},
                    {"contentType", pack::text("image/x-sony-arw")}})},
            {"ratings",
                pack::map({{"d8a1", pack::map({{"rating", pack::integer(i % 6)}, {"date", pack::text("2024")}})}})},
            {"reviews", pack::map({{"d8a1", pack::map({{"flag", pack::text("pick")}})}})},
            {"develop", pack::map(develop)},
            {"aesthetics", pack::map({{"score", pack::integer(i % 100)}, {"version", pack::integer(2)}})},
            {"autoTags", pack::map({{"tags", pack::map({{"sky", pack::real(0.91)}, {"tree", pack::real(0.4)}})}})},
            {"thumbnail", pack::binary(200)},
        })
        .bytes;
}

// The list is built on the first call and shared from then on, so the returned reference stays
// valid between benchmarks. Whichever caller comes first pays for the building, which is why
// callers fetch it before their timed loop.
const std::vector<std::string>& documents()
{
    static const std::vector<std::string> all = [] {
        std::vector<std::string> list;
        list.reserve(documentCount);
        for (int i = 0; i < documentCount; ++i) {
            list.push_back(assetDocument(i));
        }
        return list;
    }();
    return all;
}

// Measures decoding and mapping from memory alone, with no database involved. One iteration is a
// pass over the whole catalogue.
void decodeAndMap(benchmark::State& state)
{
    const auto& docs = documents();
    // Sums the encoded size of one pass; multiplied by the iteration count at the end, it gives
    // the throughput figure.
    std::int64_t bytes = 0;
    for (const std::string& doc : docs) {
        bytes += static_cast<std::int64_t>(doc.size());
    }
    for (auto _ : state) {
        for (std::size_t i = 0; i < docs.size(); ++i) {
            const auto* data = reinterpret_cast<const std::uint8_t*>(docs[i].data());
            LightroomDocument document{static_cast<std::int64_t>(i), "doc-" + std::to_string(i),
                LightroomAssetSubtype::image, MessagePackDecoder::decode(data, docs[i].size())};
            // Consuming the mapped item keeps the compiler from discarding the work as unused.
            benchmark::DoNotOptimize(LightroomSource::mediaItem(document));
        }
    }
    state.SetItemsProcessed(state.iterations() * documentCount);
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(decodeAndMap)->Unit(benchmark::kMillisecond);

// A library package holding the synthetic catalogue, made once.
const std::filesystem::path& library()
{
    // Must be initialised before the path below, whose initialiser creates the package inside it.
    // Being static, it also lasts beyond this call, as the returned path needs.
    static const TemporaryFolder folder;
    static const std::filesystem::path path = [] {
        const auto library = folder / "Lightroom Library.lrlibrary";
        const auto account = library / accountName(1);
        std::filesystem::create_directories(account);
        CatalogFixture catalog(account / LightroomLibrary::catalogFileName);
        // One transaction spans all the inserts; otherwise each of the 50,000 would be committed
        // separately and the setup would be far slower.
        catalog.database().exec("BEGIN");
        for (int i = 0; i < documentCount; ++i) {
            catalog.add({.fullDocId = "doc-" + std::to_string(i), .content = documents()[static_cast<std::size_t>(i)]});
        }
        catalog.database().exec("COMMIT");
        // The catalogue fixture is destroyed as this lambda returns, so it is gone before any
        // reader is given the path.
        return library;
    }();
    return path;
}

void readCatalog(benchmark::State& state)
{
    TemporaryFolder work;
    // Constructed outside the loop, so the one-time creation of the library is not timed.
    const LightroomSource source(library(), work.path());
    for (auto _ : state) {
        std::int64_t items = 0;
        source.scanReportingTotal([](std::int64_t) {},
            [&](MediaItem item) {
                benchmark::DoNotOptimize(item);
                ++items;
            });
        // A count that differs from the catalogue's marks the run as an error, so a fast but
        // incomplete read cannot pass for a good result.
        if (items != documentCount) {
            state.SkipWithError("documents went missing");
        }
    }
    state.SetItemsProcessed(state.iterations() * documentCount);
}
BENCHMARK(readCatalog)->Unit(benchmark::kMillisecond);

// The whole first import of the library into a fresh store file, as a scan runs it.
void wholeImport(benchmark::State& state)
{
    TemporaryFolder work;
    // Declared before the binding that points to it, and therefore destroyed after it. Both sit
    // outside the loop, so one recorder serves every iteration and is read once at the end.
    ScanPhases::Recorder recorder;
    const ScanPhases::Binding binding(&recorder);
    for (auto _ : state) {
        state.PauseTiming();
        // A new folder per iteration makes each import start from an empty store rather than
        // updating the previous one. This setup, including the first call to library(), runs with
        // the clock stopped.
        TemporaryFolder storeFolder;
        auto store = MediaStore::open((storeFolder / "library.sqlite").string());
        LightroomSource source(library(), work.path());
        state.ResumeTiming();
        const auto result = store->importSource(source, std::chrono::seconds(1), [](const ImportProgress&) {});
        if (result.itemCount != documentCount) {
            state.SkipWithError("items went missing");
        }
        // Closing the store is kept out of the measurement. The clock must be running again before
        // the iteration ends, because the next one begins by pausing it.
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * documentCount);
    std::string label = recorder.report();
    // Joins the report's lines with semicolons so that the label stays on a single line of the
    // results.
    std::replace(label.begin(), label.end(), '\n', ';');
    state.SetLabel(label);
}
BENCHMARK(wholeImport)->Unit(benchmark::kMillisecond);

// A 16 MiB document: one array of one-byte integers (forty times its size once decoded), or one of
// fifteen-character texts (about two and a half times).
std::vector<std::uint8_t> largeDocument(bool texts)
{
    constexpr std::uint32_t size = 16 << 20;
    // A text takes 16 bytes, one for its header and 15 characters, so 1,048,576 texts fill the
    // same 16,777,216 bytes as that many one-byte integers.
    const std::uint32_t count = texts ? size / 16 : size;
    // 0xdd opens a MessagePack array with a 32-bit big-endian count: 01 00 00 00 for the integers,
    // 00 10 00 00 for the texts.
    std::vector<std::uint8_t> bytes{0xdd, static_cast<std::uint8_t>(count >> 24),
        static_cast<std::uint8_t>(count >> 16), static_cast<std::uint8_t>(count >> 8),
        static_cast<std::uint8_t>(count)};
    bytes.reserve(size + 5);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (texts) {
            // 0xaf is the short-string header 0xa0 combined with the length 15.
            bytes.push_back(0xaf);
            bytes.insert(bytes.end(), 15, static_cast<std::uint8_t>('a' + i % 26));
        } else {
            // Values 0 to 127 encode as themselves in one byte; from 128 on, the byte would be
            // read as another type's header.
            bytes.push_back(static_cast<std::uint8_t>(i % 128));
        }
    }
    return bytes;
}

// Reports a document the decoder rejects as false, while other exceptions, such as running out of
// memory, pass through. The decoded value is a temporary, freed before the function returns, so
// timings include its destruction.
bool decodes(const std::vector<std::uint8_t>& document)
{
    try {
        benchmark::DoNotOptimize(MessagePackDecoder::decode(document));
        return true;
    } catch (const MessagePackError&) {
        return false;
    }
}

void decodeLargeDocument(benchmark::State& state, bool texts)
{
    const std::vector<std::uint8_t> document = largeDocument(texts);
    bool decoded = false;
    for (auto _ : state) {
        decoded = decodes(document);
    }
    // Memory is measured on a separate decode after the timed loop, so the measuring does not
    // affect the times.
    const std::int64_t memory = bench::peakAddedMemory([&] { decodes(document); });
    // Counters are numeric, hence 1 or 0. At 0, the time and memory shown are those of a rejected
    // decode.
    state.counters["decoded"] = decoded ? 1 : 0;
    state.counters["added_memory_MB"] = static_cast<double>(memory) / (1 << 20);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(document.size()));
}
// The iteration count is fixed at three instead of being left to the library to choose.
BENCHMARK_CAPTURE(decodeLargeDocument, integers, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(decodeLargeDocument, texts, true)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
