// Painting the whole sources screen at 1280 × 820 with 30 tiles (all sources, Lightroom, Apple
// Photos, 26 folders of which two are scanned, and the add-folder tile): the target is under 8 ms a
// frame.

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <stdlib.h>

#include "ScreenBenchMain.h"
#include "common/ThreadPools.h"
#include "library/ApplePhotosCoordinator.h"
#include "library/Bookmark.h"
#include "library/Library.h"
#include "platform/MemoryDefaults.h"
#include "sources/SourcesView.h"
#include "support/SyntheticImporter.h"

namespace corvel {
namespace {

// With the four other tiles this gives the 30 that the benchmark checks for, so a change here
// needs the same change there.
constexpr int folderCount = 26;
constexpr int scannedFolders = 2;

struct Screen {
    std::filesystem::path folder;
    std::shared_ptr<MemoryDefaults> defaults = std::make_shared<MemoryDefaults>();
    ThreadPools pools;
    std::unique_ptr<Library> library;
    std::unique_ptr<ApplePhotosCoordinator> applePhotos;
    std::unique_ptr<SourcesView> view;

    Screen()
    {
        // mkdtemp writes the final name over the X's in place, so it needs a writable buffer, and
        // `pattern` holds the real path afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "corvel-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a scratch folder");
        }
        folder = pattern;
        std::vector<Defaults::Data> bookmarks;
        for (int i = 0; i < folderCount; ++i) {
            const auto photos = folder / ("Photos of the year " + std::to_string(2000 + i));
            std::filesystem::create_directories(photos);
            bookmarks.push_back(Bookmark::make(photos));
        }
        // The bookmarks must be stored before the library is made from the same defaults, as the
        // scans below pick their folders from the library's list.
        defaults->set("folder.bookmarks", bookmarks);
        library = std::make_unique<Library>(MediaStore::open((folder / "library.sqlite").string()), defaults,
            Library::Paths{folder / "Tile Photos", folder / "work"}, pools,
            test::syntheticFolders(std::make_shared<std::atomic<std::int64_t>>(5000)));
        applePhotos = std::make_unique<ApplePhotosCoordinator>(*library);
        for (int i = 0; i < scannedFolders; ++i) {
            library->scan(library->folders().at(static_cast<std::size_t>(i)).id);
        }
        // Both conditions are needed: the scans must have ended and their sources must be listed.
        // Events run for up to 50 ms a pass, so results queued to this thread can arrive.
        while (library->isScanning() || library->realSources().size() < scannedFolders) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        view = std::make_unique<SourcesView>(
            *library, *applePhotos, [](const SourceSelection&) {}, [] {});
        view->resize(1280, 820);
        view->show();
        // Events pending after the show are handled here, so that first-time work does not fall
        // into the first measured frame.
        QApplication::processEvents();
    }

    // The view goes first, then the coordinator and the library it refers to, all while the thread
    // pools still exist. The folder is removed last because the library's database lies in it. The
    // error_code overload keeps a failed removal from throwing out of the destructor.
    ~Screen()
    {
        view.reset();
        applePhotos.reset();
        library.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

void paintTheSourcesScreen(benchmark::State& state)
{
    Screen screen;
    // Fewer or more tiles would give a time that cannot be held against the target, so the run is
    // reported as an error instead.
    if (screen.view->tileCount() != 30) {
        state.SkipWithError("the screen does not hold 30 tiles");
        return;
    }
    // Qt's raster painting works fastest on premultiplied pixels. One image serves all frames, so
    // its allocation is not timed.
    QImage frame(screen.view->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // render() paints the view and its children into the image before it returns, without
        // waiting for a paint event.
        screen.view->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(paintTheSourcesScreen)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace corvel

int main(int argc, char** argv)
{
    return corvel::runScreenBenchmarks(argc, argv);
}
