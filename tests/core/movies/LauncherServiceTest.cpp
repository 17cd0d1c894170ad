#include "movies/LauncherService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "readers/MovieReaders.h"
#include "readers/VideoDetailsReader.h"
#include "support/MovieReaderProcesses.h"
#include "support/ReaderLimits.h"
#include "support/TemporaryFolder.h"
#include "support/VideoFixture.h"

namespace corvel {
namespace {

namespace fs = std::filesystem;
using test::TemporaryFolder;

// The lines of /proc/PID/status that say whether the process is under a system call filter.
std::string filterOf(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string said;
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("NoNewPrivs:", 0) == 0 || line.rfind("Seccomp:", 0) == 0) {
            said += line + "\n";
        }
    }
    return said;
}

// Where the process's standard input, output and error lead.
std::string outputsOf(pid_t pid)
{
    std::string outputs;
    for (const int descriptor : {0, 1, 2}) {
        std::error_code error;
        outputs
            += fs::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(descriptor), error).string()
               + "\n";
    }
    return outputs;
}

// What the sanitizers' reports need of standard error is all a reader keeps of this process's
// output.
std::string expectedOutputs()
{
#if defined(__SANITIZE_ADDRESS__)
    return "/dev/null\n/dev/null\n" + fs::read_symlink("/proc/self/fd/2").string() + "\n";
#else
    return "/dev/null\n/dev/null\n/dev/null\n";
#endif
}

// Seen from outside, as the kernel holds it: a reader that read a scan's movie is under its
// filter for good (mode 2, no new privileges), has its limits, and writes nowhere near Corvel's
// log; nor does the launcher it was forked from.
TEST(LauncherServiceTest, aReaderServingAScanIsUnderItsFilterAndLimits)
{
    TemporaryFolder folder;
    test::writeVideo(folder / "clip.mov", 25, {});
    MovieReaderLauncher launcher(MovieReaderLauncher::besideThisProgram());
    MovieReaders readers({}, launcher);
    ASSERT_TRUE(VideoDetailsReader::load(folder / "clip.mov", readers).duration.has_value());

    const std::vector<pid_t> started = test::movieReaders::below();
    const std::vector<pid_t> serving = test::movieReaders::readersBelow();
    ASSERT_EQ(started.size(), 2U) << "the launcher and one reader";
    ASSERT_EQ(serving.size(), 1U);
    const pid_t reader = serving.front();
    EXPECT_EQ(filterOf(reader), "NoNewPrivs:\t1\nSeccomp:\t2\n");
    EXPECT_EQ(test::readerLimits::of(reader), test::readerLimits::expected(MovieReaders::Limits{}.memory));
    for (const pid_t process : started) {
        SCOPED_TRACE(process);
        EXPECT_EQ(outputsOf(process), expectedOutputs());
    }
}

} // namespace
} // namespace corvel
