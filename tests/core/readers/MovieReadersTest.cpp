#include "readers/MovieReaders.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/FileDescriptor.h"
#include "readers/FolderSource.h"
#include "readers/VideoDetailsReader.h"
#include "store/MediaStore.h"
#include "support/MovieReaderProcesses.h"
#include "support/TemporaryFolder.h"
#include "support/VideoFixture.h"

namespace corvel {
namespace {

namespace fs = std::filesystem;
using test::TemporaryFolder;

void writeMovies(const fs::path& folder, int count)
{
    for (int movie = 0; movie < count; ++movie) {
        test::writeVideo(folder / ("clip" + std::to_string(movie) + ".mov"), 25,
            {{"com.apple.quicktime.creationdate", "2024-05-01T14:03:09+0200"}});
    }
}

// A reader program that never says it is ready: it notes each of its starts in `starts` and ends.
fs::path programThatEndsAtOnce(const fs::path& folder, const fs::path& starts)
{
    const fs::path program = folder / "corvel-movie-reader";
    test::writeFile(program, "#!/bin/sh\necho started >> '" + starts.string() + "'\n");
    fs::permissions(program, fs::perms::owner_all);
    return program;
}

int lineCount(const fs::path& file)
{
    std::ifstream lines(file);
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        ++count;
    }
    return count;
}

// Has every later pidfd_open of this process and its children fail as when the process holds all
// the descriptors it may, and lets every other call through. Calls are told apart by their number
// alone: this process makes them all in its own convention.
bool refuseProcessDescriptors(std::string& why)
{
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_pidfd_open, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EMFILE),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog filter{static_cast<unsigned short>(std::size(program)), program};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0) {
        why = std::string("no filter: ") + std::strerror(errno);
        return false;
    }
    return true;
}

// What is left to reap, in this process, once `movie` was asked of a launcher that cannot be
// watched: its start fails, and the movie is not read.
std::string leftAfterAnUnwatchableLauncher(const fs::path& movie)
{
    std::string why;
    if (!refuseProcessDescriptors(why)) {
        return why;
    }
    MovieReaderLauncher launcher(MovieReaderLauncher::besideThisProgram());
    MovieReaders readers({}, launcher);
    if (VideoDetailsReader::load(movie, readers).duration.has_value()) {
        return "the movie was read";
    }
    const pid_t reaped = ::waitpid(-1, nullptr, 0);
    if (reaped < 0) {
        return errno == ECHILD ? "nothing" : std::string("no wait: ") + std::strerror(errno);
    }
    return "process " + std::to_string(reaped);
}

struct Scan {
    FolderScanSummary summary;
    std::vector<MediaItem> items;
    std::string log;
};

// The folder scanned into the store as Corvel scans it, its stored items known by their stamps,
// its movies read by `launcher`'s readers on one thread.
Scan scanInto(MediaStore& store, const fs::path& folder, MovieReaderLauncher& launcher)
{
    auto movies = std::make_shared<MovieReaders>(MovieReaders::Limits{}, launcher);
    FolderFileReaders readers = FolderFileReaders::standard();
    readers.readThreads = 1;
    readers.readVideo = [movies](int descriptor, const std::string& relative, const std::string& id) {
        return VideoDetailsReader::readVideo(descriptor, relative, id, *movies);
    };
    FolderSource source = FolderSource::withStamps(folder, FolderSource::previousStamps(store, folder), readers);
    Scan scan;
    testing::internal::CaptureStderr();
    const auto result = store.importSource(source, std::chrono::seconds(1));
    scan.log = testing::internal::GetCapturedStderr();
    scan.summary = result.summary;
    scan.items = store.items(result.sourceId);
    return scan;
}

int withDetails(const std::vector<MediaItem>& items)
{
    return static_cast<int>(std::count_if(items.begin(), items.end(),
        [](const MediaItem& item) { return item.duration.has_value() && item.captureDate.has_value(); }));
}

// A scan whose readers cannot be started tries once, says so once, and keeps every movie without
// its details at once; those movies are read at the next scan that has readers, as unreadable
// photos are, and are then known by their stamps.
TEST(MovieReadersTest, moviesLeftUnreadForWantOfAReaderAreReadAtTheNextScan)
{
    TemporaryFolder folder;
    TemporaryFolder programs;
    writeMovies(folder.path(), 4);
    MovieReaderLauncher ending(programThatEndsAtOnce(programs.path(), programs / "starts"));
    MovieReaderLauncher missing(programs / "nowhere" / "corvel-movie-reader");
    MovieReaderLauncher working(MovieReaderLauncher::besideThisProgram());
    const std::unique_ptr<MediaStore> store = MediaStore::openInMemory();

    for (MovieReaderLauncher* unavailable : {&ending, &missing}) {
        const Scan without = scanInto(*store, folder.path(), *unavailable);
        EXPECT_EQ(without.items.size(), 4U);
        EXPECT_EQ(withDetails(without.items), 0);
        EXPECT_EQ(without.summary.videos, 4);
        EXPECT_EQ(without.summary.unreadable, 0);
        EXPECT_EQ(without.summary.filesRead, 4);
        EXPECT_EQ(without.log.rfind("Corvel: no movie reader could be started: ", 0), 0U) << without.log;
        EXPECT_EQ(std::count(without.log.begin(), without.log.end(), '\n'), 1) << without.log;
    }
    EXPECT_EQ(lineCount(programs / "starts"), 1) << "one start for four movies";

    const Scan with = scanInto(*store, folder.path(), working);
    EXPECT_EQ(withDetails(with.items), 4);
    EXPECT_EQ(with.summary.filesRead, 4);
    EXPECT_EQ(with.summary.unreadable, 0);

    const Scan again = scanInto(*store, folder.path(), working);
    EXPECT_EQ(withDetails(again.items), 4);
    EXPECT_EQ(again.summary.filesReused, 4);
}

// A reader killed between two movies, just as it is handed the next, costs that movie nothing:
// another reader reads it.
TEST(MovieReadersTest, aMovieHandedToAReaderThatStoppedGoesToAnotherAtOnce)
{
    TemporaryFolder folder;
    writeMovies(folder.path(), 1);
    const std::vector<pid_t> earlier = test::movieReaders::readersBelow();
    MovieReaderLauncher launcher(MovieReaderLauncher::besideThisProgram());
    MovieReaders readers({}, launcher);
    ASSERT_TRUE(VideoDetailsReader::load(folder / "clip0.mov", readers).duration.has_value());

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        for (const pid_t reader : test::movieReaders::readersBelow()) {
            if (std::find(earlier.begin(), earlier.end(), reader) == earlier.end()) {
                ::kill(reader, SIGKILL);
            }
        }

        const VideoDetails details = VideoDetailsReader::load(folder / "clip0.mov", readers);

        EXPECT_NEAR(details.duration.value_or(0), 1.0, 1e-6);
        EXPECT_EQ(details.creationDate, "2024-05-01T14:03:09");
    }
}

// A launcher that is let go is reaped once it has ended: it leaves no process behind, not even one
// waiting to be reaped.
TEST(MovieReadersTest, aLauncherLetGoLeavesNoProcessBehind)
{
    TemporaryFolder folder;
    writeMovies(folder.path(), 1);
    const std::vector<pid_t> earlier = test::movieReaders::below();
    pid_t launched = 0;
    {
        MovieReaderLauncher launcher(MovieReaderLauncher::besideThisProgram());
        MovieReaders readers({}, launcher);
        ASSERT_TRUE(VideoDetailsReader::load(folder / "clip0.mov", readers).duration.has_value());
        for (const pid_t process : test::movieReaders::below()) {
            const auto found = test::movieReaders::processOf(process);
            if (std::find(earlier.begin(), earlier.end(), process) == earlier.end() && found
                && found->parent == ::getpid()) {
                launched = process;
            }
        }
        ASSERT_NE(launched, 0);
    }

    EXPECT_FALSE(test::movieReaders::processOf(launched).has_value());
}

// A launcher that was started but cannot be watched is killed, and reaped once it has ended: a scan
// that cannot start readers this way leaves no process waiting to be reaped, for each of its tries.
TEST(MovieReadersTest, aLauncherThatCannotBeWatchedIsReaped)
{
    TemporaryFolder folder;
    writeMovies(folder.path(), 1);
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    FileDescriptor verdict(ends[0]);
    FileDescriptor told(ends[1]);
    // The filter stays with the process it is loaded in: a child of this one takes it, and its
    // processes are the only ones it can reap.
    const pid_t child = ::fork();
    if (child == 0) {
        const std::string left = leftAfterAnUnwatchableLauncher(folder / "clip0.mov");
        const bool written = ::write(told.get(), left.data(), left.size()) == static_cast<ssize_t>(left.size());
        ::_exit(written ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    told = FileDescriptor();
    std::string left;
    char buffer[256];
    for (ssize_t got = 0; (got = ::read(verdict.get(), buffer, sizeof buffer)) > 0;) {
        left.append(buffer, static_cast<std::size_t>(got));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);

    EXPECT_EQ(left, "nothing") << "left to reap after the launcher could not be watched";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended with " << status;
}

} // namespace
} // namespace corvel
