#include "readers/VideoDetailsReader.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/FileDescriptor.h"
#include "readers/ValueRanges.h"
#include "support/CameraFileFixture.h"
#include "support/CompressedMovieFixture.h"
#include "support/MovieFixture.h"
#include "support/TemporaryFolder.h"
#include "support/TimeZone.h"
#include "support/VideoFixture.h"

namespace corvel {
namespace {

using test::TemporaryFolder;
using test::TimeZone;

// The movie readers of this file's reads: one reader, started at the first, reads them all.
MovieReaders& readers()
{
    static MovieReaders shared;
    return shared;
}

VideoDetails load(const std::filesystem::path& file)
{
    return VideoDetailsReader::load(file, readers());
}

TEST(VideoDetailsReaderTest, readsDurationAndTheAppleCreationDateInLocalTime)
{
    TimeZone paris("Europe/Paris");
    TemporaryFolder folder;
    test::writeVideo(folder / "clip.mov", 50,
        {{"com.apple.quicktime.creationdate", "2024-05-01T14:03:09+0200"},
            {"creation_time", "2020-01-01T00:00:00.000000Z"}});

    const MediaItem item = VideoDetailsReader::videoItem(folder / "clip.mov", "trips/clip.mov", readers());

    EXPECT_EQ(item.sourceItemId, "trips/clip.mov");
    EXPECT_EQ(item.kind, MediaKind::video);
    EXPECT_EQ(item.fileName, "clip.mov");
    EXPECT_EQ(item.fileFormat, "MOV");
    EXPECT_EQ(item.fileSize, static_cast<std::int64_t>(std::filesystem::file_size(folder / "clip.mov")));
    EXPECT_NEAR(item.duration.value_or(0), 2.0, 1e-6);
    EXPECT_EQ(item.captureDate, "2024-05-01T14:03:09");
    EXPECT_FALSE(item.width.has_value());
    EXPECT_FALSE(item.makeRaw.has_value());
}

// An iPhone writes the local time of the place, with its offset, beside the creation time in UTC:
// the place's time is the capture time on every machine that reads the video.
TEST(VideoDetailsReaderTest, anIphoneVideoKeepsTheLocalTimeItWasTakenAtInEveryZone)
{
    TemporaryFolder folder;
    test::writeVideo(folder / "IMG_0042.MOV", 25,
        {{"com.apple.quicktime.creationdate", "2019-01-20T13:55:05-0800"},
            {"creation_time", "2019-01-20T21:55:05.000000Z"}});
    test::writeVideo(folder / "camera.mp4", 25, {{"creation_time", "2019-01-20T21:55:05.000000Z"}});

    const std::pair<const char*, const char*> zones[] = {
        {"UTC", "2019-01-20T21:55:05"},
        {"America/New_York", "2019-01-20T16:55:05"},
        {"Asia/Tokyo", "2019-01-21T06:55:05"},
    };
    for (const auto& [zone, machineTime] : zones) {
        SCOPED_TRACE(zone);
        TimeZone machine(zone);
        EXPECT_EQ(load(folder / "IMG_0042.MOV").creationDate, "2019-01-20T13:55:05");
        // Without the place's own time, the moment is shown in the machine's zone.
        EXPECT_EQ(load(folder / "camera.mp4").creationDate, machineTime);
    }
}

TEST(VideoDetailsReaderTest, fallsBackToTheContainerCreationTimeWhenTheAppleDateIsMissingOrUnreadable)
{
    TimeZone newYork("America/New_York");
    TemporaryFolder folder;
    test::writeVideo(folder / "clip.mp4", 25,
        {{"com.apple.quicktime.creationdate", "yesterday"}, {"creation_time", "2024-05-01T18:03:09.000000Z"}});

    const VideoDetails details = load(folder / "clip.mp4");

    EXPECT_EQ(details.creationDate, "2024-05-01T14:03:09");
    EXPECT_NEAR(details.duration.value_or(0), 1.0, 1e-6);
}

TEST(VideoDetailsReaderTest, aVideoWithoutDatesOrFramesHasNeither)
{
    TemporaryFolder folder;
    test::writeVideo(folder / "empty.mov", 0, {});

    const VideoDetails details = load(folder / "empty.mov");

    EXPECT_FALSE(details.creationDate.has_value());
    EXPECT_FALSE(details.duration.has_value());
}

TEST(VideoDetailsReaderTest, unreadableFilesStillGiveAnItemWithoutDetails)
{
    TemporaryFolder folder;
    test::writeVideo(folder / "good.mov", 25, {{"creation_time", "2024-05-01T18:03:09.000000Z"}});
    const std::string good = test::readFile(folder / "good.mov");
    test::writeFile(folder / "empty.mov", "");
    test::writeFile(folder / "truncated.mov", good.substr(0, good.size() / 3));
    test::writeFile(folder / "text.mp4", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\nhttp://127.0.0.1:9/x.m3u8\n");
    ASSERT_EQ(::mkfifo((folder / "pipe.mov").c_str(), 0600), 0);

    for (const char* name : {"empty.mov", "truncated.mov", "text.mp4", "pipe.mov", "missing.mov"}) {
        SCOPED_TRACE(name);
        const MediaItem item = VideoDetailsReader::videoItem(folder / name, name, readers());
        EXPECT_EQ(item.fileName, name);
        EXPECT_FALSE(item.captureDate.has_value());
        EXPECT_FALSE(item.duration.has_value());
        EXPECT_FALSE(load(folder / name).readable);
    }
    EXPECT_TRUE(load(folder / "good.mov").readable);
}

// Screen and game recorders write a movie fragment every tenth of a second or every second: ten
// minutes in 6,000 fragments, 85 minutes in 5,100 fragments of ten samples.
TEST(VideoDetailsReaderTest, readsTheDurationAndDateOfMoviesOfThousandsOfFragments)
{
    TimeZone utc("UTC");
    TemporaryFolder folder;
    // 2024-05-01T18:03:09Z
    const std::uint64_t created = 1'714'586'589 + test::movieEpochOffset;
    const std::pair<int, int> shapes[] = {{6000, 1}, {5100, 10}};
    for (const auto& [fragments, samplesPerFragment] : shapes) {
        SCOPED_TRACE(fragments);
        test::writeFile(folder / "recording.mp4",
            test::movieBytes(
                {.samples = fragments * samplesPerFragment, .fragments = fragments, .creationTime = created}));

        const VideoDetails details = load(folder / "recording.mp4");

        EXPECT_TRUE(details.readable);
        EXPECT_NEAR(details.duration.value_or(0), fragments * samplesPerFragment * 0.1, 1e-6);
        EXPECT_EQ(details.creationDate, "2024-05-01T18:03:09");
    }
}

// Real movies down the walk's paths: an old QuickTime movie with a compressed header, a movie cut
// one byte short of its movie box, movies indexed by segment as DASH packagers write them, with a
// segment index before each fragment or one for the whole movie, and a phone movie with Apple's
// local date. Read by the reader, each gives what it gave when movies were read in Corvel's own
// process, in any zone.
TEST(VideoDetailsReaderTest, realMoviesDownThosePathsAreStillRead)
{
    TemporaryFolder folder;
    const std::map<std::string, std::string> created{{"creation_time", "2024-05-01T18:03:09.000000Z"}};
    test::writeVideo(folder / "plain.mov", 50, created);
    const std::string plain = test::readFile(folder / "plain.mov");
    test::writeFile(folder / "compressed.mov", test::withCompressedHeader(plain));
    test::writeFile(folder / "cut.mov", test::withBoxGrown(plain, plain.rfind("moov") - 4, 1));
    test::writeVideo(folder / "dash.mp4", 3000, created, "dash+use_metadata_tags", 100000);
    test::writeVideo(folder / "indexed.mp4", 6000, created, "frag_keyframe+empty_moov+global_sidx+use_metadata_tags");
    test::writeVideo(folder / "IMG_0042.MOV", 75,
        {{"com.apple.quicktime.creationdate", "2019-01-20T13:55:05-0800"},
            {"creation_time", "2019-01-20T21:55:05.000000Z"}});
    // Its movie header is there only once inflated.
    ASSERT_EQ(test::readFile(folder / "compressed.mov").find("mvhd"), std::string::npos);
    const std::pair<const char*, const char*> zones[]
        = {{"UTC", "2024-05-01T18:03:09"}, {"Asia/Tokyo", "2024-05-02T03:03:09"}};
    for (const auto& [zone, created] : zones) {
        TimeZone machine(zone);
        const std::tuple<const char*, double, std::string> movies[] = {
            {"compressed.mov", 2.0, created},
            {"cut.mov", 2.0, created},
            {"dash.mp4", 120.0, created},
            {"indexed.mp4", 240.0, created},
            {"IMG_0042.MOV", 3.0, "2019-01-20T13:55:05"},
        };
        for (const auto& [name, seconds, date] : movies) {
            SCOPED_TRACE(std::string(name) + " in " + zone);

            const VideoDetails details = load(folder / name);

            EXPECT_TRUE(details.readable);
            EXPECT_NEAR(details.duration.value_or(0), seconds, 0.05);
            EXPECT_EQ(details.creationDate, date);
        }
    }
}

TEST(VideoDetailsReaderTest, stopsReadingWhenTheTimeLimitHasPassed)
{
    TemporaryFolder folder;
    test::writeVideo(folder / "clip.mov", 25, {{"creation_time", "2024-05-01T18:03:09.000000Z"}});

    MovieReaders hurried({.time = std::chrono::milliseconds(0)});

    const VideoDetails details = VideoDetailsReader::load(folder / "clip.mov", hurried);

    EXPECT_EQ(details.error, VideoReadError::tookTooLong);
    EXPECT_FALSE(details.creationDate.has_value());
    EXPECT_FALSE(details.duration.has_value());
}

// A movie whose header claims the longest duration its 32-bit fields can hold: 4,294,967,295 s,
// 136 years.
std::string movieOfTheLongestHeaderDuration()
{
    const std::string ftyp = test::movie::fileType();
    const std::string header = test::flaggedBox("mvhd", 0, 0,
        std::string(8, '\0') + test::bigEndian(1, 4) + test::bigEndian(0xFFFFFFFF, 4) + test::bigEndian(0x10000, 4)
            + test::bigEndian(0x100, 2) + std::string(10, '\0') + test::movie::matrix() + std::string(24, '\0')
            + test::bigEndian(2, 4));
    return ftyp + test::box("mdat", std::string(test::movie::sampleSize * 25, '\x5a'))
           + test::box("moov", header + test::movie::track(25, ftyp.size() + 8, 2500));
}

// No recording lasts longer than a month; a duration past it, whether a forged header claims it or
// a reader in a forger's hands answers it, is left out, and what else the movie tells is kept.
TEST(VideoDetailsReaderTest, aDurationNoRecordingHasIsLeftOut)
{
    const double month = ValueRanges::longestRecording;
    const std::pair<double, std::optional<double>> durations[] = {
        {2.5, 2.5},
        {month, month},
        {month + 1, std::nullopt},
        {4294967295.0, std::nullopt},
        {1e300, std::nullopt},
    };
    for (const auto& [seconds, expected] : durations) {
        SCOPED_TRACE(seconds);
        const MovieAnswer answer{MovieAnswer::Outcome::read, 1, seconds, "2024-05-01T14:03:09", {}};

        const VideoDetails details = VideoDetailsReader::detailsOf(answer);

        EXPECT_TRUE(details.readable);
        EXPECT_EQ(details.duration, expected);
        EXPECT_EQ(details.creationDate, "2024-05-01T14:03:09");
    }

    TemporaryFolder folder;
    test::writeFile(folder / "forged.mov", movieOfTheLongestHeaderDuration());
    const VideoDetails forged = load(folder / "forged.mov");
    EXPECT_TRUE(forged.readable);
    EXPECT_FALSE(forged.duration.has_value());
}

// libavformat declines a movie of more tracks than it takes as out of memory, though the reader
// held a few megabytes: the log says it could not be read, and keeps "more memory" for the bound.
TEST(VideoDetailsReaderTest, aMovieThatLibavformatDeclinesCouldNotBeRead)
{
    TemporaryFolder folder;
    test::writeFile(folder / "tracks.mov", test::movieOfTooManyTracks());
    const FileDescriptor root(::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));

    testing::internal::CaptureStderr();
    const VideoRead read = VideoDetailsReader::readVideo(root.get(), "tracks.mov", "tracks.mov", readers());
    const std::string log = testing::internal::GetCapturedStderr();

    EXPECT_FALSE(read.item.duration.has_value());
    EXPECT_FALSE(read.readAgain);
    EXPECT_EQ(log, "Corvel: video not read: tracks.mov: could not be read\n");
}

// A creation time near either end of the calendar can leave it once shifted into the machine's
// zone; that date is dropped, as any date outside the calendar is, and the video is still read.
TEST(VideoDetailsReaderTest, aCreationTimeThatTheZoneShiftsOutOfTheCalendarIsDropped)
{
    TemporaryFolder folder;
    // 9999-12-31T23:00:00Z, in the movie header.
    const std::uint64_t lastHour = 253'402'297'200 + test::movieEpochOffset;
    test::writeFile(folder / "late.mp4", test::movieBytes({.creationTime = lastHour}));
    test::writeVideo(folder / "early.mov", 25, {{"creation_time", "0001-01-01T00:30:00Z"}});
    struct Case {
        const char* zone;
        const char* file;
        std::optional<std::string> date;
    };
    const Case cases[] = {
        {"Asia/Tokyo", "late.mp4", std::nullopt},
        {"UTC", "late.mp4", "9999-12-31T23:00:00"},
        {"America/New_York", "early.mov", std::nullopt},
        {"UTC", "early.mov", "0001-01-01T00:30:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " in " + c.zone);
        TimeZone machine(c.zone);

        const VideoDetails details = load(folder / c.file);

        EXPECT_TRUE(details.readable);
        EXPECT_TRUE(details.duration.has_value());
        EXPECT_EQ(details.creationDate, c.date);
    }
}

TEST(VideoDetailsReaderTest, localDateText)
{
    TimeZone tokyo("Asia/Tokyo");
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"2024-05-01T05:03:09Z", "2024-05-01T14:03:09"},
        {"2024-05-01T05:03:09.123456Z", "2024-05-01T14:03:09"},
        {"2024-05-01T14:03:09+09:00", "2024-05-01T14:03:09"},
        {"9999-12-31T14:59:59Z", "9999-12-31T23:59:59"},
        {"9999-12-31T15:00:00Z", std::nullopt},
        {"2024-05-01T07:03:09+0200", "2024-05-01T14:03:09"},
        {"2024-04-30T21:03:09-08", "2024-05-01T14:03:09"},
        {"2024-12-31T20:00:00Z", "2025-01-01T05:00:00"},
        {"2024-05-01 14:03:09", "2024-05-01T14:03:09"},
        {"2024-05-01T14:03", std::nullopt},
        {"2024-13-01T14:03:09Z", std::nullopt},
        {"2024-05-01T14:03:09 PST", std::nullopt},
        {"2024/05/01T14:03:09Z", std::nullopt},
        {"+024-05-01T14:03:09Z", std::nullopt},
        {"0000-01-01T00:00:00", std::nullopt},
        {"0000-00-00T00:00:00Z", std::nullopt},
        {"2024-05-01T24:03:09", std::nullopt},
        {"2024-05-32T14:03:09", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(VideoDetailsReader::localDateText(text), expected);
    }
}

TEST(VideoDetailsReaderTest, clockDateTextDropsTheZoneItWasWrittenIn)
{
    TimeZone tokyo("Asia/Tokyo");
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"2019-01-20T13:55:05-0800", "2019-01-20T13:55:05"},
        {"2019-01-20T13:55:05+05:30", "2019-01-20T13:55:05"},
        {"2019-01-20T13:55:05.250Z", "2019-01-20T13:55:05"},
        {"2019-01-20 13:55:05", "2019-01-20T13:55:05"},
        {"2020-02-29T13:55:05-0800", "2020-02-29T13:55:05"},
        {"2019-02-29T13:55:05-0800", std::nullopt},
        {"2019-01-20T13:55:05 PST", std::nullopt},
        {"yesterday", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(VideoDetailsReader::clockDateText(text), expected);
    }
}

// The reader answers with the short form, and this side turns it into the machine's time: the
// same moment either way, in any zone.
TEST(VideoDetailsReaderTest, momentTextKeepsTheMomentInAShortForm)
{
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"2024-05-01T12:03:09.000000Z", "2024-05-01T12:03:09Z"},
        {"2019-01-20T13:55:05-08:00", "2019-01-20T13:55:05-0800"},
        {"2019-01-20T13:55:05+0530", "2019-01-20T13:55:05+0530"},
        {"2019-01-20T13:55:05.5-00:30", "2019-01-20T13:55:05-0030"},
        {"2019-01-20T13:55:05+00", "2019-01-20T13:55:05Z"},
        {"2024-05-01 14:03:09", "2024-05-01T14:03:09"},
        {"2024-05-01T14:03:09.123456789123456789123456789", "2024-05-01T14:03:09"},
        {"2024-05-01T14:03:09 PST", std::nullopt},
        {"yesterday", std::nullopt},
    };
    for (const char* zone : {"UTC", "Asia/Kolkata", "America/Los_Angeles"}) {
        TimeZone machine(zone);
        for (const auto& [text, expected] : cases) {
            SCOPED_TRACE(std::string(text) + " in " + zone);
            const std::optional<std::string> moment = VideoDetailsReader::momentText(text);
            EXPECT_EQ(moment, expected);
            EXPECT_EQ(moment ? VideoDetailsReader::localDateText(*moment) : std::nullopt,
                VideoDetailsReader::localDateText(text));
        }
    }
}

} // namespace
} // namespace corvel
