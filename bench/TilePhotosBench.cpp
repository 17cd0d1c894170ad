// One tile-photo pick of a folder source of 20,000 full-size JPEG files (6000 × 4000 pixels, full
// EXIF), scanned once into a store file: the candidate read, the choice and the thumbnails of the
// three slots, run as the app runs it, on a utility pool away from the GUI thread. The files are
// hard links to a few distinct photos, so the tree costs the disk little; the folder reader and the
// thumbnails see 20,000 ordinary files.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFuture>
#include <QImage>
#include <QImageWriter>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "JpegTree.h"
#include "ScratchStore.h"
#include "readers/FolderSource.h"
#include "tiles/TilePhotoChoice.h"
#include "tiles/TilePhotoPicker.h"
#include "tiles/TilePhotos.h"
#include "tiles/TileThumbnail.h"

namespace corvel {
namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 20000;
constexpr int kDistinctPhotos = 8;

fs::path dataFolder()
{
    const char* configured = std::getenv("CORVEL_BENCH_DATA");
    return configured != nullptr ? fs::path(configured) : fs::path("build/bench/data");
}

// A 6000 × 4000 picture with gradients and grain, so that it encodes to the size of a real photo.
void writeFullSizePhoto(const fs::path& file, int index)
{
    QImage image(6000, 4000, QImage::Format_RGB32);
    std::minstd_rand grain(static_cast<unsigned>(index + 1));
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int noise = static_cast<int>(grain() % 24);
            line[x] = qRgb((x / 24 + index * 30 + noise) % 256, (y / 16 + noise) % 256, ((x + y) / 40 + noise) % 256);
        }
    }
    QImageWriter writer(QString::fromStdString(file.string()), "jpeg");
    writer.setQuality(90);
    writer.write(image);
}

// Made once: the distinct photos with the folder benchmark's camera details, and the tree of hard
// links to them, 200 to a subfolder. A finished tree is marked, so later runs reuse it.
fs::path fullSizeTree()
{
    const fs::path parent = dataFolder();
    const fs::path root = parent / ("full-size-tree-" + std::to_string(kFiles));
    const fs::path marker = parent / ("full-size-tree-" + std::to_string(kFiles) + ".done");
    if (fs::exists(marker)) {
        return root;
    }
    const fs::path originals = parent / "full-size-originals";
    fs::remove_all(root);
    fs::create_directories(originals);
    for (int i = 0; i < kDistinctPhotos; ++i) {
        const fs::path photo = originals / ("photo-" + std::to_string(i) + ".jpg");
        writeFullSizePhoto(photo, i);
        Exiv2::Image::AutoPtr metadata = Exiv2::ImageFactory::open(photo.string());
        metadata->readMetadata();
        for (const test::Tag& tag : bench::exifOf(i)) {
            metadata->exifData()[tag.key] = tag.value;
        }
        metadata->writeMetadata();
    }
    for (int index = 0; index < kFiles; ++index) {
        const fs::path folder = root / ("roll-" + std::to_string(index / 200));
        fs::create_directories(folder);
        fs::create_hard_link(originals / ("photo-" + std::to_string(index % kDistinctPhotos) + ".jpg"),
            folder / ("DSC_" + std::to_string(index) + ".jpg"));
    }
    std::ofstream(marker) << kFiles << '\n';
    return root;
}

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "corvel_bench_TilePhotosBench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// The tree scanned into a store file (a rescan, reusing what earlier runs stored), made once.
struct ScannedTree {
    fs::path root;
    std::shared_ptr<MediaStore> store;
    std::int64_t sourceId = 0;
};

const ScannedTree& scannedTree()
{
    static const ScannedTree scanned = [] {
        application();
        ScannedTree made;
        made.root = fullSizeTree();
        made.store = std::shared_ptr<MediaStore>(MediaStore::open((dataFolder() / "tile-pick-store.sqlite").string()));
        FolderSource source(made.root, FolderSource::previousItems(*made.store, made.root));
        made.sourceId = made.store->importSource(source, std::chrono::seconds(1)).sourceId;
        return made;
    }();
    return scanned;
}

void tilePickOfAFolder(benchmark::State& state)
{
    const ScannedTree& tree = scannedTree();
    QThreadPool utility;
    utility.setThreadPriority(QThread::LowPriority);
    const TilePhotos::Services services{tree.store, nullptr, dataFolder() / "work"};
    std::size_t thumbnails = 0;
    for (auto _ : state) {
        QFuture<TilePhotos::Outcome> pick = QtConcurrent::run(&utility, [&] {
            return TilePhotos::chooseAndRead(
                tree.sourceId, SourceKind::folder, tree.root, services, [] { return false; });
        });
        const TilePhotos::Outcome outcome = pick.result();
        thumbnails = outcome.thumbnails.size();
    }
    state.counters["thumbnails"] = static_cast<double>(thumbnails);
    state.counters["candidates"] = static_cast<double>(kFiles);
}
BENCHMARK(tilePickOfAFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// The pick's two parts on the calling thread: the candidate read with the choice, and one
// thumbnail of a full-size photo.
void tileCandidatesAndChoice(benchmark::State& state)
{
    const ScannedTree& tree = scannedTree();
    for (auto _ : state) {
        benchmark::DoNotOptimize(TilePhotoChoice::choose(TilePhotoPicker::candidates(*tree.store, tree.sourceId),
            TilePhotos::entriesPerSlot, TilePhotoChoice::systemRandom()));
    }
}
BENCHMARK(tileCandidatesAndChoice)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void tileThumbnailOfAFullSizePhoto(benchmark::State& state)
{
    const ScannedTree& tree = scannedTree();
    const fs::path photo = tree.root / "roll-0" / "DSC_0.jpg";
    for (auto _ : state) {
        benchmark::DoNotOptimize(TileThumbnail::make(photo, TilePhotos::thumbnailSize));
    }
}
BENCHMARK(tileThumbnailOfAFullSizePhoto)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace
} // namespace corvel
