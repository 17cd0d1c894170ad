#include "readers/VideoDetailsReader.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

#include <sys/stat.h>

#include "readers/CompressedMovieHeader.h"
#include "readers/MovieBoxes.h"
#include "readers/MovieFragmentIndex.h"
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

TEST(VideoDetailsReaderTest, readsDurationAndTheAppleCreationDateInLocalTime)
{
    TimeZone paris("Europe/Paris");
    TemporaryFolder folder;
    test::writeVideo(folder / "clip.mov", 50,
        {{"com.apple.quicktime.creationdate", "2024-05-01T14:03:09+0200"},
            {"creation_time", "2020-01-01T00:00:00.000000Z"}});

    const MediaItem item = VideoDetailsReader::videoItem(folder / "clip.mov", "trips/clip.mov");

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
        EXPECT_EQ(VideoDetailsReader::load(folder / "IMG_0042.MOV").creationDate, "2019-01-20T13:55:05");
        // Without the place's own time, the moment is shown in the machine's zone.
        EXPECT_EQ(VideoDetailsReader::load(folder / "camera.mp4").creationDate, machineTime);
    }
}

TEST(VideoDetailsReaderTest, fallsBackToTheContainerCreationTimeWhenTheAppleDateIsMissingOrUnreadable)
{
    TimeZone newYork("America/New_York");
    TemporaryFolder folder;
    test::writeVideo(folder / "clip.mp4", 25,
        {{"com.apple.quicktime.creationdate", "yesterday"}, {"creation_time", "2024-05-01T18:03:09.000000Z"}});

    const VideoDetails details = VideoDetailsReader::load(folder / "clip.mp4");

    EXPECT_EQ(details.creationDate, "2024-05-01T14:03:09");
    EXPECT_NEAR(details.duration.value_or(0), 1.0, 1e-6);
}

TEST(VideoDetailsReaderTest, aVideoWithoutDatesOrFramesHasNeither)
{
    TemporaryFolder folder;
    test::writeVideo(folder / "empty.mov", 0, {});

    const VideoDetails details = VideoDetailsReader::load(folder / "empty.mov");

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
        const MediaItem item = VideoDetailsReader::videoItem(folder / name, name);
        EXPECT_EQ(item.fileName, name);
        EXPECT_FALSE(item.captureDate.has_value());
        EXPECT_FALSE(item.duration.has_value());
        EXPECT_FALSE(VideoDetailsReader::load(folder / name).readable);
    }
    EXPECT_TRUE(VideoDetailsReader::load(folder / "good.mov").readable);
}

// Such files would keep libavformat walking their boxes until the time limit, wherever the boxes
// stand; their box headers alone tell them, and they are refused before it sees them. A movie of
// the usual few boxes is read as ever.
TEST(VideoDetailsReaderTest, aFileOfMoreBoxesThanAnyCameraWritesIsRefusedUnread)
{
    TemporaryFolder folder;
    test::writeVideo(folder / "good.mp4", 25, {{"creation_time", "2024-05-01T18:03:09.000000Z"}});
    const std::string good = test::readFile(folder / "good.mp4");
    const std::string flood = test::emptyBoxes(MovieBoxes::largestBoxCount);
    std::string deep = test::box("free", "");
    for (int level = 0; level <= MovieBoxes::deepestLevel; ++level) {
        deep = test::box("moov", deep);
    }
    const std::string ftyp = test::box("ftyp", "isom" + test::bigEndian(512, 4) + "isomiso2mp41");
    const std::string movie = test::movieBytes({});
    const std::string fragmented = test::movieBytes({.samples = 10, .fragments = 10});
    const std::string handler = test::flaggedBox("hdlr", 0, 0, std::string(4, '\0') + "mdta" + std::string(13, '\0'));
    std::string protection;
    for (int header = 0; header <= MovieBoxes::largestProtectionHeaderCount; ++header) {
        protection += test::flaggedBox("pssh", 0, 0, std::string(16, '\x11') + test::bigEndian(0, 4));
    }
    const std::vector<std::string> sampleEntry{"moov", "trak", "mdia", "minf", "stbl", "stsd", "mp4v"};
    const std::pair<const char*, std::string> floods[] = {
        {"after a file type box", ftyp + flood},
        {"without a file type box", flood + test::box("free", "")},
        {"after a readable movie", good + flood},
        {"inside the movie box", ftyp + test::box("moov", flood)},
        {"nested too deep", ftyp + deep},
        {"in the sample tables", test::withBoxesInside(movie, {"moov", "trak", "mdia", "minf", "stbl"}, flood)},
        {"in an edit list box", test::withBoxesInside(movie, {"moov", "trak", "edts"}, flood)},
        {"in the user data", test::withBoxesInside(movie, {"moov", "udta"}, flood)},
        {"in a QuickTime metadata box",
            test::withBoxesInside(movie, {"moov", "udta"}, test::box("meta", handler + flood))},
        {"in an MP4 metadata box",
            test::withBoxesInside(movie, {"moov"}, test::flaggedBox("meta", 0, 0, handler + flood))},
        {"in a track fragment", test::withBoxesInside(fragmented, {"moof", "traf"}, flood)},
        {"of empty fragment boxes", ftyp + test::emptyBoxes(MovieBoxes::largestBoxCount, "moof")},
        {"in a sample description",
            test::withBoxesInside(movie, sampleEntry, test::emptyBoxes(MovieBoxes::largestSampleDescriptionBytes / 8))},
        {"of protection system headers", test::withBoxesInside(movie, {"moov"}, protection)},
    };
    for (const auto& [name, bytes] : floods) {
        SCOPED_TRACE(name);
        test::writeFile(folder / "flood.mp4", bytes);

        const VideoDetails details = VideoDetailsReader::load(folder / "flood.mp4");

        EXPECT_FALSE(details.readable);
        EXPECT_EQ(details.error, VideoReadError::boxesOverLimits);
        EXPECT_FALSE(details.duration.has_value());
    }

    const VideoDetails details = VideoDetailsReader::load(folder / "good.mp4");
    EXPECT_TRUE(details.readable);
    EXPECT_FALSE(details.error.has_value());
    EXPECT_NEAR(details.duration.value_or(0), 1.0, 1e-6);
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

        const VideoDetails details = VideoDetailsReader::load(folder / "recording.mp4");

        EXPECT_TRUE(details.readable);
        EXPECT_NEAR(details.duration.value_or(0), fragments * samplesPerFragment * 0.1, 1e-6);
        EXPECT_EQ(details.creationDate, "2024-05-01T18:03:09");
    }
}

// Boxes dressed up as fragments need the bytes that real fragments of as many boxes hold: the same
// extra boxes in each of thousands of fragments are a flood beside a few bytes of media data, and
// a real fragment's tracks beside a few hundred.
TEST(VideoDetailsReaderTest, aFragmentAllowsAsManyBoxesAsItsBytesCanHold)
{
    TemporaryFolder folder;
    const auto recording = [](std::size_t mediaBytes) {
        std::string file = test::movie::fragmentedStart(0);
        for (int fragment = 0; fragment < 2000; ++fragment) {
            const std::string tracks = test::withBoxesInside(
                test::movie::fragment(fragment + 1, fragment, 1), {"moof", "traf"}, test::emptyBoxes(8));
            file += test::withBoxesInside(tracks, {"mdat"}, std::string(mediaBytes, '\x5a'));
        }
        return file;
    };
    test::writeFile(folder / "thin.mp4", recording(0));
    test::writeFile(folder / "real.mp4", recording(400));

    EXPECT_EQ(VideoDetailsReader::load(folder / "thin.mp4").error, VideoReadError::boxesOverLimits);
    const VideoDetails real = VideoDetailsReader::load(folder / "real.mp4");
    EXPECT_TRUE(real.readable);
    EXPECT_NEAR(real.duration.value_or(0), 200.0, 1e-6);
}

// A fragmented movie of one track that a streaming server marked, whose random access table at
// the end lists its track table as 0 bytes long: libavformat would read that table forever.
std::string endlessRandomAccessTable()
{
    std::string file = test::movie::fileType()
                       + test::box("free", std::string("Anevia\x1a\x1a", 8) + std::string(8, '\0'))
                       + test::movie::fragmentedStart(0).substr(test::movie::fileType().size());
    for (int fragment = 0; fragment < 3; ++fragment) {
        file += test::movie::fragment(fragment + 1, fragment, 1);
    }
    const std::string table = test::bigEndian(0, 4) + "tfra" + test::bigEndian(0, 4) + test::bigEndian(1, 4)
                              + test::bigEndian(0, 4) + test::bigEndian(0, 4);
    return file + test::box("mfra", table + test::flaggedBox("mfro", 0, 0, test::bigEndian(table.size() + 24, 4)));
}

// Segment indexes of track 1, one after another, each as placed by `firstOf` from its end.
template <typename First>
std::string segmentIndexes(std::string file, int indexes, const std::vector<std::uint32_t>& sizes, First firstOf)
{
    const std::size_t length = test::movie::segmentIndex(0, sizes).size();
    for (int index = 0; index < indexes; ++index) {
        file += test::movie::segmentIndex(firstOf(index, file.size() + length), sizes);
    }
    return file;
}

// libavformat reads more of these files than their well-formed boxes show: it cuts a box that
// claims more than is left, takes a hoov box, and a free box on its second reading, for a movie
// box, inflates a compressed movie header into memory, and indexes every fragment that a segment
// index or a random access table names, for every track. Each is refused before it sees them.
TEST(VideoDetailsReaderTest, filesThatLibavformatReadsMoreOfThanTheirBoxesShowAreRefusedUnread)
{
    TemporaryFolder folder;
    const std::string flood = test::emptyBoxes(MovieBoxes::largestBoxCount);
    const std::string movie = test::movieBytes({});
    const std::string flooded = test::withBoxesInside(movie, {"moov", "udta"}, flood);
    const std::size_t moov = flooded.rfind("moov") - 4;
    const auto renamed = [&](const char* type) { return std::string(flooded).replace(moov + 4, 4, type); };
    const std::string ftyp = test::movie::fileType();
    const std::string small = test::box("moov", test::movie::header(0, 2500));
    const std::vector<std::string> sampleEntry{"moov", "trak", "mdia", "minf", "stbl", "stsd", "mp4v"};
    const std::string start = test::movie::fragmentedStart(0);

    std::string named = start;
    std::string namedFragments;
    std::vector<std::uint32_t> namedSizes;
    for (int fragment = 0; fragment < 25000; ++fragment) {
        const std::string one = test::movie::fragment(fragment + 1, fragment, 1);
        namedSizes.push_back(static_cast<std::uint32_t>(one.size()));
        namedFragments += one;
    }
    named += test::movie::segmentIndex(0, namedSizes) + namedFragments + test::box("free", "");

    const std::string handler = test::flaggedBox("hdlr", 0, 0, std::string(4, '\0') + "mdta" + std::string(13, '\0'));
    const std::string keys = test::flaggedBox("keys", 0, 0, test::bigEndian(260'000'000, 4) + test::box("mdta", "x"));

    const std::pair<const char*, std::string> forms[] = {
        {"a movie box that runs past the end of the file", test::withBoxGrown(flooded, moov, 1)},
        {"user data that claims more than its movie box", test::withBoxGrown(flooded, flooded.rfind("udta") - 4, 1)},
        {"a movie box typed hoov", renamed("hoov")},
        {"a movie box typed free", renamed("free")},
        {"a compressed header holding a flood", test::withCompressedHeader(flooded)},
        {"a compressed header that claims more than it may hold",
            ftyp + test::box("moov", test::compressedMovieBox(small, CompressedMovieHeader::largestInflatedBytes + 1))},
        {"a compressed header inside a compressed header",
            ftyp + test::box("moov", test::compressedMovieBox(test::compressedMovieBox(small)))},
        {"a compressed header in a sample description",
            test::withBoxesInside(movie, sampleEntry, test::compressedMovieBox(small))},
        {"more segment references than fragments indexed",
            segmentIndexes(start, 2, std::vector<std::uint32_t>(65535, 100),
                [](int index, std::size_t) { return std::uint64_t{1} << (30 + index); })},
        {"segment references that fall",
            segmentIndexes(start, 10, std::vector<std::uint32_t>(2000, 1),
                [](int index, std::size_t end) { return (std::uint64_t{1} << 40) - 2000 * (index + 1) - end; })},
        {"a segment index naming fragments that it does not reach the end with", named},
        {"thin fragments over a thousand tracks",
            test::movie::thinFragmentsOverTracks(1000, MovieFragmentIndex::largestTrackRecordCount / 1000 + 1)},
        {"a random access table read forever", endlessRandomAccessTable()},
        {"a metadata key table that counts more keys than it holds",
            test::withBoxesInside(movie, {"moov"}, test::box("meta", handler + keys))},
    };
    for (const auto& [name, bytes] : forms) {
        SCOPED_TRACE(name);
        test::writeFile(folder / "forged.mp4", bytes);

        const VideoDetails details = VideoDetailsReader::load(folder / "forged.mp4");

        EXPECT_FALSE(details.readable);
        EXPECT_EQ(details.error, VideoReadError::boxesOverLimits);
    }
}

// Real movies down the same paths: an old QuickTime movie with a compressed header, a movie cut one
// byte short of its movie box, and movies indexed by segment as DASH packagers write them, with a
// segment index before each fragment or one for the whole movie.
TEST(VideoDetailsReaderTest, realMoviesDownThosePathsAreStillRead)
{
    TimeZone utc("UTC");
    TemporaryFolder folder;
    const std::map<std::string, std::string> created{{"creation_time", "2024-05-01T18:03:09.000000Z"}};
    test::writeVideo(folder / "plain.mov", 50, created);
    const std::string plain = test::readFile(folder / "plain.mov");
    test::writeFile(folder / "compressed.mov", test::withCompressedHeader(plain));
    test::writeFile(folder / "cut.mov", test::withBoxGrown(plain, plain.rfind("moov") - 4, 1));
    test::writeVideo(folder / "dash.mp4", 3000, created, "dash+use_metadata_tags", 100000);
    test::writeVideo(folder / "indexed.mp4", 6000, created, "frag_keyframe+empty_moov+global_sidx+use_metadata_tags");
    const std::pair<const char*, double> movies[] = {
        {"compressed.mov", 2.0},
        {"cut.mov", 2.0},
        {"dash.mp4", 120.0},
        {"indexed.mp4", 240.0},
    };
    // Its movie header is there only once inflated.
    ASSERT_EQ(test::readFile(folder / "compressed.mov").find("mvhd"), std::string::npos);
    for (const auto& [name, seconds] : movies) {
        SCOPED_TRACE(name);

        const VideoDetails details = VideoDetailsReader::load(folder / name);

        EXPECT_TRUE(details.readable);
        EXPECT_NEAR(details.duration.value_or(0), seconds, 0.05);
        EXPECT_EQ(details.creationDate, "2024-05-01T18:03:09");
    }
}

TEST(VideoDetailsReaderTest, stopsReadingWhenTheTimeLimitHasPassed)
{
    TemporaryFolder folder;
    test::writeVideo(folder / "clip.mov", 25, {{"creation_time", "2024-05-01T18:03:09.000000Z"}});

    const VideoDetails details = VideoDetailsReader::load(folder / "clip.mov", std::chrono::milliseconds(0));

    EXPECT_FALSE(details.creationDate.has_value());
    EXPECT_FALSE(details.duration.has_value());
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

        const VideoDetails details = VideoDetailsReader::load(folder / c.file);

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

} // namespace
} // namespace corvel
