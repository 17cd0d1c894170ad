// From the Quit command to the end of the process, with nothing running: the benchmark starts
// itself as Corvel (the real start-up, window and all) over private folders, waits until the
// window has painted and the start-up work has settled, has the child trigger Quit as Ctrl+Q
// does, and times until the child has exited.

#include <benchmark/benchmark.h>

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "MonotonicClock.h"
#include "shell/CorvelApp.h"

extern char** environ;

namespace corvel {
namespace {

/// Set in the child's environment: the command line would be taken for items to open.
constexpr const char* childVariable = "CORVEL_QUIT_BENCH_CHILD";
/// After the first paint, for the start-up work (the store's snapshot, the tile photos) to end:
/// the quit measured is that of a window a user has looked at.
constexpr int settleMs = 1500;

using bench::monotonicNanoseconds;

/// In the child: once the main window has painted and settled, says "up" on standard output; a
/// line on standard input then triggers the window's Quit command.
class QuitProbe : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QMainWindow*>(watched);
        if (event->type() != QEvent::Paint || window == nullptr || m_seen) {
            return false;
        }
        m_seen = true;
        QTimer::singleShot(settleMs, window, [window] {
            std::puts("up");
            std::fflush(stdout);
            auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, window);
            QObject::connect(notifier, &QSocketNotifier::activated, window, [window, notifier] {
                notifier->setEnabled(false);
                window->findChild<QAction*>(QStringLiteral("command.quit"))->trigger();
            });
        });
        return false;
    }

private:
    bool m_seen = false;
};

void installProbe()
{
    if (std::getenv(childVariable) != nullptr) {
        qApp->installEventFilter(new QuitProbe);
    }
}
Q_COREAPP_STARTUP_FUNCTION(installProbe)

std::filesystem::path dataRoot()
{
    const char* given = std::getenv("CORVEL_BENCH_DATA");
    return std::filesystem::path(given != nullptr ? given : "build/bench/data") / "quit";
}

/// Reads until "up" or the end of the child's output.
bool waitUntilUp(int output)
{
    std::string said;
    char buffer[64];
    while (said.find("up\n") == std::string::npos) {
        const ssize_t read = ::read(output, buffer, sizeof buffer);
        if (read <= 0) {
            return false;
        }
        said.append(buffer, static_cast<std::size_t>(read));
    }
    return true;
}

void BM_IdleQuit(benchmark::State& state)
{
    const auto root = std::filesystem::absolute(dataRoot());
    // A new user's folders: no store yet, nothing to scan.
    std::filesystem::remove_all(root);
    for (const char* name : {"data", "config", "cache", "runtime"}) {
        std::filesystem::create_directories(root / name);
        std::filesystem::permissions(root / name, std::filesystem::perms::owner_all);
    }
    // A copy of this program plays Corvel: the running benchmark would count as an older copy of
    // the same executable, and the child would give way to it.
    const std::filesystem::path child = root / "corvel-quit";
    std::filesystem::copy_file(
        std::filesystem::read_symlink("/proc/self/exe"), child, std::filesystem::copy_options::overwrite_existing);
    const std::string self = child.string();
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
    // Offscreen unless a display is chosen: under Xvfb the window system's own ending is counted too.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv(childVariable, "1", 1);
    for (auto _ : state) {
        int output[2];
        int input[2];
        if (::pipe(output) != 0 || ::pipe(input) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        ::posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        ::posix_spawn_file_actions_addclose(&actions, output[0]);
        ::posix_spawn_file_actions_addclose(&actions, input[1]);
        char* arguments[] = {const_cast<char*>(self.c_str()), nullptr};
        pid_t process = 0;
        ::posix_spawn(&process, self.c_str(), &actions, nullptr, arguments, environ);
        ::posix_spawn_file_actions_destroy(&actions);
        ::close(output[1]);
        ::close(input[0]);
        const bool up = waitUntilUp(output[0]);
        const std::int64_t quit = monotonicNanoseconds();
        const ssize_t sent = ::write(input[1], "quit\n", 5);
        int status = 0;
        ::waitpid(process, &status, 0);
        const std::int64_t ended = monotonicNanoseconds();
        ::close(output[0]);
        ::close(input[1]);
        if (!up || sent != 5 || !WIFEXITED(status)) {
            state.SkipWithError("the child did not come up and quit");
            return;
        }
        state.SetIterationTime(static_cast<double>(ended - quit) / 1e9);
    }
}
BENCHMARK(BM_IdleQuit)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace corvel

int main(int argc, char* argv[])
{
    if (std::getenv(corvel::childVariable) != nullptr) {
        return corvel::CorvelApp::run(argc, argv);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
