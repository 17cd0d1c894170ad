// A coordinator in a process of its own: scans one folder over the store and defaults in a given
// folder, writes "progress" on standard output at its first progress report and then runs until
// it is killed, or until its standard input closes: it then quits as Corvel does when its window
// closes. Its folder scans read each photo slowly, as from a slow card, so that however quick the
// build, a scan of a few thousand photos is still reading seconds after its first commit.

#include <QCoreApplication>
#include <QSocketNotifier>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <unistd.h>

#include "common/ThreadPools.h"
#include "library/Library.h"
#include "library/ScanJob.h"
#include "platform/FileDefaults.h"
#include "readers/FolderFileReaders.h"
#include "readers/FolderSource.h"
#include "shell/ProcessEnd.h"

namespace {

constexpr std::chrono::milliseconds readTime{5};

std::string importSlowly(
    corvel::MediaStore& store, const corvel::ScanInput& input, const corvel::MediaStore::ProgressCallback& progress)
{
    const std::filesystem::path folder = input.url.value_or(std::filesystem::path());
    corvel::FolderFileReaders readers = corvel::FolderFileReaders::standard();
    readers.readThreads = 2;
    readers.readImage = [read = readers.readImage](int descriptor, const std::string& relative, const std::string& id) {
        std::this_thread::sleep_for(readTime);
        return read(descriptor, relative, id);
    };
    corvel::FolderSource source = corvel::FolderSource::withStamps(
        folder, corvel::FolderSource::previousStamps(store, folder), std::move(readers));
    store.importSource(source, std::chrono::seconds(1), progress);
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
    importers.folder = importSlowly;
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
