// From process start to the first painted window, with a store of 1,000,000 items: the benchmark
// starts itself as Corvel (the real start-up, guard and all) over private folders, and the child
// reports the moment its main window first paints.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "MonotonicClock.h"
#include "SyntheticSample.h"
#include "shell/CorvelApp.h"
#include "store/MediaStore.h"

extern char** environ;

namespace corvel {
namespace {

constexpr const char* childFlag = "--first-paint-child";
constexpr std::int64_t itemCount = 1'000'000;

using bench::monotonicNanoseconds;

/// Writes the time of the first paint of a main window to standard output and ends the process.
class PaintProbe : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<QMainWindow*>(watched) != nullptr) {
            std::printf("%lld\n", static_cast<long long>(monotonicNanoseconds()));
            std::fflush(stdout);
            std::_Exit(0);
        }
        return false;
    }
};

void installProbe()
{
    if (QCoreApplication::arguments().contains(QString::fromLatin1(childFlag))) {
        qApp->installEventFilter(new PaintProbe);
    }
}
Q_COREAPP_STARTUP_FUNCTION(installProbe)

std::filesystem::path dataRoot()
{
    const char* given = std::getenv("CORVEL_BENCH_DATA");
    return std::filesystem::path(given != nullptr ? given : "build/bench/data") / "first-paint";
}

/// The store of a million items, made once and kept for later runs.
void prepareStore(const std::filesystem::path& root)
{
    const auto store = root / "data" / "Corvel" / "library.sqlite";
    if (std::filesystem::exists(store)) {
        return;
    }
    std::filesystem::create_directories(store.parent_path());
    auto media = MediaStore::open(store.string());
    SyntheticSample source{SyntheticSource(7, itemCount, "sample")};
    media->importSource(source);
}

void BM_ProcessStartToFirstPaint(benchmark::State& state)
{
    const auto root = std::filesystem::absolute(dataRoot());
    prepareStore(root);
    for (const char* name : {"data", "config", "cache", "runtime"}) {
        std::filesystem::create_directories(root / name);
        std::filesystem::permissions(root / name, std::filesystem::perms::owner_all);
    }
    // A copy of this program plays Corvel: the running benchmark would count as an older copy of
    // the same executable, and the child would give way to it.
    const std::filesystem::path child = root / "corvel-first-paint";
    std::filesystem::copy_file(
        std::filesystem::read_symlink("/proc/self/exe"), child, std::filesystem::copy_options::overwrite_existing);
    const std::string self = child.string();
    for (auto _ : state) {
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        int pipe[2];
        if (::pipe(pipe) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
        ::posix_spawn_file_actions_addclose(&actions, pipe[0]);
        char* arguments[] = {const_cast<char*>(self.c_str()), const_cast<char*>(childFlag), nullptr};
        const std::int64_t start = monotonicNanoseconds();
        pid_t process = 0;
        ::posix_spawn(&process, self.c_str(), &actions, nullptr, arguments, environ);
        ::posix_spawn_file_actions_destroy(&actions);
        ::close(pipe[1]);
        char buffer[64] = {};
        const ssize_t read = ::read(pipe[0], buffer, sizeof buffer - 1);
        ::close(pipe[0]);
        int status = 0;
        ::waitpid(process, &status, 0);
        if (read <= 0) {
            state.SkipWithError("the child painted nothing");
            return;
        }
        const std::int64_t painted = std::strtoll(buffer, nullptr, 10);
        state.SetIterationTime(static_cast<double>(painted - start) / 1e9);
    }
    state.counters["items"] = static_cast<double>(itemCount);
}
BENCHMARK(BM_ProcessStartToFirstPaint)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace corvel

int main(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == corvel::childFlag) {
            return corvel::CorvelApp::run(argc, argv);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
