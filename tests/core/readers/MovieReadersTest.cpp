#include "readers/MovieReaders.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <memory>
#include <string>

#include <sys/stat.h>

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

} // namespace
} // namespace corvel
