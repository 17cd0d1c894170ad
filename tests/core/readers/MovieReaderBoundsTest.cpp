#include "readers/FolderSource.h"
#include "readers/MovieReaders.h"
#include "readers/VideoDetailsReader.h"
#include "support/MovieFixture.h"
#include "support/MovieReaderProcesses.h"
#include "support/TemporaryFolder.h"
#include "support/VideoFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::TemporaryFolder;

constexpr std::uint64_t gigabyte = std::uint64_t{1} << 30;
constexpr std::uint64_t megabyte = std::uint64_t{1} << 20;

// Indexed whole, these take 288 MB and 960 MB, and a second or more.
constexpr std::uint32_t samplesPastTheMemoryBound = 12'000'000;
constexpr std::uint32_t samplesForSeconds = 40'000'000;

void writePhoneMovie(const fs::path& file)
{
    test::writeVideo(file, 50,
        {{"com.apple.quicktime.creationdate", "2024-05-01T14:03:09+0200"},
            {"creation_time", "2024-05-01T12:03:09.000000Z"}});
}

// Waits, at most `patience`, until `done` holds.
bool waitFor(const std::function<bool()>& done, std::chrono::seconds patience)
{
    const auto until = std::chrono::steady_clock::now() + patience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// The first reader below `root` but those in `others` that holds more than `bytes`, once one does;
// 0 when none did in time.
pid_t readerHolding(std::uint64_t bytes, pid_t root = ::getpid(), const std::vector<pid_t>& others = {})
{
    pid_t found = 0;
    waitFor(
        [&] {
            for (const pid_t reader : test::movieReaders::readersBelow(root)) {
                if (std::find(others.begin(), others.end(), reader) == others.end()
                    && test::movieReaders::residentBytes(reader) > bytes) {
                    found = reader;
                    return true;
                }
            }
            return false;
        },
        60s);
    return found;
}

struct Scan {
    std::vector<MediaItem> items;
    FolderScanSummary summary;
    std::string log;
};

// The folder scanned on one reading thread, so that the movie after a stopped reader needs a new one.
Scan scan(const fs::path& folder, MovieReaders::Limits limits)
{
    auto movies = std::make_shared<MovieReaders>(limits);
    FolderFileReaders readers = FolderFileReaders::standard();
    readers.readThreads = 1;
    readers.readVideo = [movies](int descriptor, const std::string& relative, const std::string& id) {
        return VideoDetailsReader::readVideo(descriptor, relative, id, *movies);
    };
    FolderSource source(folder, {}, readers);
    Scan result;
    testing::internal::CaptureStderr();
    result.summary = source.scan([&](MediaItem item) { result.items.push_back(std::move(item)); });
    result.log = testing::internal::GetCapturedStderr();
    return result;
}

struct BoundCase {
    const char* name;
    std::uint32_t samples;
    MovieReaders::Limits limits;
    int signal; ///< sent mid-read to the forged movie's reader, 0 for none
    int signalledReaders; ///< how many readers the forged movie goes to get it
    const char* reason;
    bool readAgain; ///< whether the next scan reads the forged movie again
};

class MovieReaderBounds : public testing::TestWithParam<BoundCase> { };

// Sends `signal` to the reader that reads the forged movie, and to each of the `count` - 1 it then
// goes to, once it holds more than 64 MB, which only the forged movie's read reaches. Readers of
// earlier scans in this process may hold as much.
std::thread signalReaders(int signal, int count)
{
    return std::thread([signal, count, others = test::movieReaders::readersBelow()]() mutable {
        for (int signalled = 0; signalled < count; ++signalled) {
            const pid_t reader = readerHolding(64 * megabyte, ::getpid(), others);
            if (reader == 0) {
                return;
            }
            ::kill(reader, signal);
            others.push_back(reader);
        }
    });
}

// A forged movie between two phone movies: whatever becomes of its reader, the scan keeps its item
// without details, counted as a video and never as unreadable, says why once, and reads the next
// movie with a new reader. A movie whose reader was stopped from outside, or reached the time
// limit, which a busy machine may reach too, is left without its stamp, to be read again at the
// next scan; one over the memory bound is the file's own doing. The reader that reaches the time
// limit is held still mid-read, as a reader that a slow disk or a forged movie holds up: a fast
// machine reads the forged movie through well within any limit that real movies fit in.
TEST_P(MovieReaderBounds, aForgedMovieKeepsItsItemAndTheNextMovieIsRead)
{
    const BoundCase& bound = GetParam();
    TemporaryFolder folder;
    writePhoneMovie(folder / "1-before.mov");
    test::writeFile(folder / "2-forged.mp4", test::movieOfManySamples(bound.samples));
    writePhoneMovie(folder / "3-after.mov");
    std::thread signaller = bound.signal != 0 ? signalReaders(bound.signal, bound.signalledReaders) : std::thread();

    const Scan result = scan(folder.path(), bound.limits);
    if (signaller.joinable()) {
        signaller.join();
    }

    ASSERT_EQ(result.items.size(), 3U);
    const MediaItem& forged = result.items[1];
    EXPECT_EQ(forged.fileName, "2-forged.mp4");
    EXPECT_EQ(forged.fileFormat, "MP4");
    EXPECT_FALSE(forged.duration.has_value());
    EXPECT_FALSE(forged.captureDate.has_value());
    for (const MediaItem* phone : {&result.items[0], &result.items[2]}) {
        SCOPED_TRACE(phone->fileName.value_or(""));
        EXPECT_NEAR(phone->duration.value_or(0), 2.0, 1e-6);
        EXPECT_EQ(phone->captureDate, "2024-05-01T14:03:09");
    }
    EXPECT_EQ(result.summary.videos, 3);
    EXPECT_EQ(result.summary.unreadable, 0);
    EXPECT_EQ(result.log, std::string("Corvel: video not read: 2-forged.mp4: ") + bound.reason + "\n");
    EXPECT_EQ(!forged.attributes.contains(FolderSource::stampKey), bound.readAgain);
    EXPECT_TRUE(result.items[2].attributes.contains(FolderSource::stampKey));
}

INSTANTIATE_TEST_SUITE_P(Bounds, MovieReaderBounds,
    testing::Values(BoundCase{"memory", samplesPastTheMemoryBound, {1min, MovieReaders::Limits{}.memory}, 0, 0,
                        "needed more memory than a movie's details take", false},
        BoundCase{"time", samplesForSeconds, {2s, 16 * gigabyte}, SIGSTOP, 1, "took longer than 2 s to read", true},
        BoundCase{"killed", samplesForSeconds, {1min, 16 * gigabyte}, SIGKILL, 2, "the movie reader stopped", true}),
    [](const testing::TestParamInfo<BoundCase>& info) { return std::string(info.param.name); });

// Each reading thread of a scan has one reader, and none outlives the scan.
TEST(MovieReaderLife, aScanHasAReaderPerReadingThreadThatEndsWithIt)
{
    TemporaryFolder folder;
    for (int movie = 0; movie < 12; ++movie) {
        writePhoneMovie(folder / ("clip" + std::to_string(movie) + ".mov"));
    }
    std::mutex mutex;
    std::set<pid_t> seen;
    {
        auto movies = std::make_shared<MovieReaders>();
        FolderFileReaders readers = FolderFileReaders::standard();
        readers.readThreads = 3;
        readers.readVideo = [&, movies](int descriptor, const std::string& relative, const std::string& id) {
            VideoRead read = VideoDetailsReader::readVideo(descriptor, relative, id, *movies);
            const std::vector<pid_t> running = test::movieReaders::readersBelow();
            const std::lock_guard lock(mutex);
            seen.insert(running.begin(), running.end());
            return read;
        };
        FolderSource source(folder.path(), {}, readers);
        std::size_t read = 0;
        source.scan([&](MediaItem item) { read += item.duration ? 1 : 0; });
        EXPECT_EQ(read, 12U);
    }
    EXPECT_GE(seen.size(), 1U);
    EXPECT_LE(seen.size(), 3U);
    for (const pid_t reader : seen) {
        EXPECT_TRUE(test::movieReaders::hasEnded(reader)) << reader;
    }
}

// The kernel keeps a process's peak resident size for the programs it starts: a scanning process
// that once held more than a reader may, with its own launcher started after, still has its
// movies read.
TEST(MovieReaderLife, aScanningProcessThatOnceHeldMoreThanAReaderMayStillHasItsMoviesRead)
{
    {
        std::vector<char> held(300 * megabyte, 1);
        volatile char last = held.back();
        static_cast<void>(last);
    }
    TemporaryFolder folder;
    writePhoneMovie(folder / "clip.mov");
    MovieReaderLauncher launcher(MovieReaderLauncher::besideThisProgram());
    MovieReaders readers({}, launcher);

    const VideoDetails details = VideoDetailsReader::load(folder / "clip.mov", readers);

    EXPECT_TRUE(details.readable);
    EXPECT_NEAR(details.duration.value_or(0), 2.0, 1e-6);
}

// The scanning process, killed, leaves no reader behind: not the launcher, whose socket closes,
// nor a reader deep in a movie, which ends with the launcher. A scan of photos starts none.
TEST(MovieReaderLife, noReaderOutlivesAKilledScanningProcessAndAPhotoScanStartsNone)
{
    const std::string child = (fs::read_symlink("/proc/self/exe").parent_path() / "MovieScanChild").string();
    const auto start = [&](const fs::path& folder, int output) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(output, STDOUT_FILENO);
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::execl(child.c_str(), child.c_str(), folder.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return pid;
    };
    TemporaryFolder movies;
    test::writeFile(movies / "forged.mp4", test::movieOfManySamples(samplesForSeconds));
    const pid_t scanning = start(movies.path(), STDOUT_FILENO);
    ASSERT_GT(scanning, 0);
    ASSERT_NE(readerHolding(64 * megabyte, scanning), 0);
    const std::vector<pid_t> started = test::movieReaders::below(scanning);
    EXPECT_EQ(started.size(), 2U) << "the launcher and one reader";
    ::kill(scanning, SIGKILL);
    ::waitpid(scanning, nullptr, 0);
    EXPECT_TRUE(
        waitFor([&] { return std::all_of(started.begin(), started.end(), test::movieReaders::hasEnded); }, 10s));

    TemporaryFolder photos;
    test::writeFile(photos / "note.jpg", "not a photo");
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t photoScan = start(photos.path(), pipe[1]);
    ::close(pipe[1]);
    char said[16] = {};
    const ssize_t got = ::read(pipe[0], said, sizeof said - 1);
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(photoScan, &status, 0);
    EXPECT_GT(got, 0);
    EXPECT_STREQ(said, "0\n");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
} // namespace corvel
