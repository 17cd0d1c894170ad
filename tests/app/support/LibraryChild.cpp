// A coordinator in a process of its own: scans one folder over the store and defaults in a given
// folder, writes "progress" on standard output at its first progress report and then runs until
// it is killed, or until its standard input closes: it then quits as Corvel does when its window
// closes. Its folder scans commit every photo they read and read only the first 1,200 photos: the
// others are held until the process ends, so that however quick the build, a first scan is caught
// in its middle with photos committed.

#include <QCoreApplication>
#include <QSocketNotifier>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <memory>
#include <unistd.h>

#include "common/ThreadPools.h"
#include "library/Library.h"
#include "library/ScanJob.h"
#include "platform/FileDefaults.h"
#include "readers/FolderFileReaders.h"
#include "readers/FolderSource.h"
#include "shell/ProcessEnd.h"

namespace {

// More than one batch of the import, which a rescan reports progress by.
constexpr int photosRead = 1200;

// Ready when the process ends, which it does without waiting for what waits on it.
const std::shared_future<void>& processEnd()
{
    static std::promise<void> end;
    static const std::shared_future<void> ended = end.get_future().share();
    return ended;
}

std::string importPartly(
    corvel::MediaStore& store, const corvel::ScanInput& input, const corvel::MediaStore::ProgressCallback& progress)
{
    const std::filesystem::path folder = input.url.value_or(std::filesystem::path());
    corvel::FolderFileReaders readers = corvel::FolderFileReaders::standard();
    readers.readThreads = 1;
    auto reads = std::make_shared<std::atomic<int>>(0);
    readers.readImage
        = [read = readers.readImage, reads](int descriptor, const std::string& relative, const std::string& id) {
              if (++*reads > photosRead) {
                  processEnd().wait();
              }
              return read(descriptor, relative, id);
          };
    corvel::FolderSource source = corvel::FolderSource::withStamps(
        folder, corvel::FolderSource::previousStamps(store, folder), std::move(readers));
    store.importSource(source, std::chrono::seconds(0), progress);
    return {};
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fputs("usage: corvel_library_child ROOT FOLDER\n", stderr);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const std::filesystem::path folder = argv[2];
    corvel::ThreadPools pools;
    corvel::SourceImporters importers = corvel::SourceImporters::standard();
    importers.folder = importPartly;
    auto library = std::make_unique<corvel::Library>(corvel::MediaStore::open((root / "library.sqlite").string()),
        std::make_shared<corvel::FileDefaults>(root / "defaults.json"),
        corvel::Library::Paths{root / "Tile Photos", root / "work"}, pools, importers);
    const std::string id = corvel::FolderSource::locationOf(folder);
    QObject::connect(library.get(), &corvel::Library::sourcesChanged, &application, [&library, id] {
        const auto state = library->source(id);
        if (state && state->phase.progress() && state->phase.progress()->itemsRead > 0) {
            std::puts("progress");
            std::fflush(stdout);
        }
    });
    QObject::connect(library.get(), &corvel::Library::scanningChanged, &application, [](bool scanning) {
        if (!scanning) {
            std::puts("ended");
            std::fflush(stdout);
        }
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &application, [&input] {
        char byte = 0;
        if (::read(STDIN_FILENO, &byte, 1) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    library->addFolderSource(folder);
    corvel::ProcessEnd::now(QCoreApplication::exec());
}
