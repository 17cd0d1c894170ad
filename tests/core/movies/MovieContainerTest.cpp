#include "movies/MovieContainer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// exiv2 0.27 spells its owning pointers as std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/basicio.hpp>
#pragma GCC diagnostic pop

#include "movies/CompressedMovieHeader.h"
#include "movies/MovieBoxes.h"
#include "movies/MovieFragmentIndex.h"
#include "readers/ConfinedFile.h"
#include "support/CameraFileFixture.h"
#include "support/CompressedMovieFixture.h"
#include "support/ForgedMovieFixture.h"
#include "support/MovieFixture.h"
#include "support/TemporaryFolder.h"
#include "support/VideoFixture.h"

namespace corvel {
namespace {

using test::TemporaryFolder;

// The movie read in this process, as the movie reader reads it, with its usual time limit.
MovieAnswer read(const std::filesystem::path& file)
{
    const ConfinedFile movie = ConfinedFile::openPath(file);
    return MovieContainer::read(
        movie.descriptor(), movie.size(), std::chrono::steady_clock::now() + std::chrono::seconds(5));
}

// Such files would keep libavformat walking their boxes until the time limit, wherever the boxes
// stand; their box headers alone tell them, and they are refused before it sees them. A movie of
// the usual few boxes is read as ever.
TEST(MovieContainerTest, aFileOfMoreBoxesThanAnyCameraWritesIsRefusedUnread)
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

        const MovieAnswer answer = read(folder / "flood.mp4");

        EXPECT_EQ(answer.outcome, MovieAnswer::Outcome::overLimits);
        EXPECT_FALSE(answer.duration.has_value());
    }

    const MovieAnswer answer = read(folder / "good.mp4");
    EXPECT_EQ(answer.outcome, MovieAnswer::Outcome::read);
    EXPECT_NEAR(answer.duration.value_or(0), 1.0, 1e-6);
}

// Boxes dressed up as fragments need the bytes that real fragments of as many boxes hold: the same
// extra boxes in each of thousands of fragments are a flood beside a few bytes of media data, and
// a real fragment's tracks beside a few hundred.
TEST(MovieContainerTest, aFragmentAllowsAsManyBoxesAsItsBytesCanHold)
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

    EXPECT_EQ(read(folder / "thin.mp4").outcome, MovieAnswer::Outcome::overLimits);
    const MovieAnswer real = read(folder / "real.mp4");
    EXPECT_EQ(real.outcome, MovieAnswer::Outcome::read);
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
TEST(MovieContainerTest, filesThatLibavformatReadsMoreOfThanTheirBoxesShowAreRefusedUnread)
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

        EXPECT_EQ(read(folder / "forged.mp4").outcome, MovieAnswer::Outcome::overLimits);
    }
}

// The file in memory, counting the bytes the walk reads of it.
class CountingIo : public Exiv2::MemIo {
public:
    explicit CountingIo(const std::string& bytes)
        : Exiv2::MemIo(reinterpret_cast<const Exiv2::byte*>(bytes.data()), static_cast<long>(bytes.size()))
    { }

    long read(Exiv2::byte* buffer, long count) override
    {
        const long got = Exiv2::MemIo::read(buffer, count);
        m_read += static_cast<std::uint64_t>(std::max(got, 0L));
        return got;
    }

    std::uint64_t bytesRead() const { return m_read; }

private:
    std::uint64_t m_read = 0;
};

// The forms that each cost libavformat seconds or hundreds of megabytes while the walk let them
// through: each is refused by the walk over its box headers, which is the only refusal of this
// kind and comes before libavformat opens the file. The walk reads no more of the file than its two
// passes over it and its bounded searches for metadata handlers take, and inflates no more than the
// one budget that all of a file's compressed headers share.
TEST(MovieContainerTest, forgedFormsThatOnceReachedLibavformatAreRefusedByTheWalk)
{
    TemporaryFolder folder;
    const std::pair<const char*, std::string> forms[] = {
        {"a compressed header with a 64-bit size in a sample description, 8 deep",
            test::forged::wideCompressedHeaderInSampleDescription(8, 1000)},
        {"segment indexes in the sample descriptions of 1,000 tracks",
            test::forged::segmentIndexesInSampleDescriptions(1000, 54)},
        {"sample entries of 40 tracks that each lead to a metadata box of 1 MB without a handler",
            test::forged::handlerSearchesFromSampleEntries(40, 1 << 20)},
        {"600 compressed headers, each just within the bound",
            test::forged::compressedHeaders(600, CompressedMovieHeader::largestInflatedBytes - 64)},
        {"compressed headers of empty streams that claim the bound",
            test::forged::emptyCompressedHeaders(10150, CompressedMovieHeader::largestInflatedBytes)},
        {"segment indexes whose first reference lies before the file", test::forged::negativeSegmentOffsets(10, 2000)},
        {"a random access table of places before the file", test::forged::negativeRandomAccessOffsets(5000)},
        {"segment indexes that name one place again and again", test::forged::repeatedSegmentReferences(60)},
        {"a track run of 85 million samples without fields", test::forged::longTrackRun(85'000'000)},
    };
    for (const auto& [name, bytes] : forms) {
        SCOPED_TRACE(name);
        test::writeFile(folder / "forged.mp4", bytes);
        CountingIo io(bytes);

        EXPECT_EQ(read(folder / "forged.mp4").outcome, MovieAnswer::Outcome::overLimits);
        EXPECT_FALSE(MovieBoxes::withinLimits(io));
        EXPECT_LE(io.bytesRead(), 2 * bytes.size() + MovieBoxes::largestHandlerSearchBytes);
    }
}

// A sound entry of QuickTime's `version` (0, as MP4 files have it, or 1), 16-bit stereo at 44.1
// kHz, whose fields are followed by `boxes`.
std::string soundEntry(int version, const std::string& boxes)
{
    // Samples a packet, bytes a packet, a frame and a sample.
    const std::string more
        = version == 1 ? test::bigEndian(1, 4) + test::bigEndian(2, 4) + test::bigEndian(4, 4) + test::bigEndian(2, 4)
                       : "";
    return test::box("twos", std::string(6, '\0') + test::bigEndian(1, 2)
                                 + test::bigEndian(static_cast<std::uint64_t>(version), 2) + std::string(6, '\0')
                                 + test::bigEndian(2, 2) + test::bigEndian(16, 2) + std::string(4, '\0')
                                 + test::bigEndian(44100u << 16, 4) + more + boxes);
}

std::string movieWith(const std::string& tracks)
{
    return test::movie::fileType() + test::box("moov", test::movie::header(0, 2500) + tracks);
}

// libavformat reads the boxes after each sample entry's fixed fields, as many fields as the kind of
// its track has, and the next entry from wherever the fields or those boxes left the file; a track
// that is neither video nor sound has the kind of its entries' formats. The boxes there count as
// any others. A timecode entry's data is not boxes, whatever it holds.
TEST(MovieContainerTest, theBoxesAfterEachSampleEntrysFieldsCountWhereLibavformatReadsThem)
{
    TemporaryFolder folder;
    const std::string flood = test::emptyBoxes(MovieBoxes::largestBoxCount);
    const std::string videoFields = test::movie::sampleEntry().substr(8);

    // A first entry that claims no more than its header, then, where its fields end, another.
    const std::string shortEntry = test::bigEndian(16, 4) + "mp4v" + videoFields;
    const std::string afterShortEntry
        = test::box("trak", test::movie::trackHeader(1, 0))
          + test::flaggedBox("stsd", 0, 0, test::bigEndian(2, 4) + shortEntry + test::box("mp4v", videoFields + flood));

    // An entry that claims a megabyte, past the end of the file: its boxes stop at a header
    // too short for a box, which ends the file's boxes too, and the next entry is read after it.
    const std::string longEntry = test::bigEndian(1 << 20, 4) + "mp4v" + videoFields;
    const std::string handler = test::flaggedBox("hdlr", 0, 0, std::string(4, '\0') + "vide" + std::string(13, '\0'));
    const std::string stopped = movieWith(test::box("trak", test::movie::trackHeader(1, 0) + handler)
                                          + test::flaggedBox("stsd", 0, 0, test::bigEndian(2, 4) + longEntry))
                                + test::bigEndian(4, 4) + "free" + test::box("mp4v", videoFields + flood);

    const std::pair<const char*, std::string> flooded[] = {
        {"a video entry", movieWith(test::forged::trackWithEntryBoxes(1, flood))},
        {"an MP4 sound entry", movieWith(test::forged::trackWithEntry(1, "soun", soundEntry(0, flood)))},
        {"a QuickTime sound entry", movieWith(test::forged::trackWithEntry(1, "soun", soundEntry(1, flood)))},
        {"a video entry in a metadata track",
            movieWith(test::forged::trackWithEntry(1, "meta", test::box("avc1", videoFields + flood)))},
        {"the entry after one shorter than its fields", movieWith(afterShortEntry)},
        {"the entry where the boxes of a long one stop", stopped},
    };
    for (const auto& [name, bytes] : flooded) {
        SCOPED_TRACE(name);
        test::writeFile(folder / "flood.mp4", bytes);

        EXPECT_EQ(read(folder / "flood.mp4").outcome, MovieAnswer::Outcome::overLimits);
    }

    const std::string timecode = test::box("tmcd", std::string(6, '\0') + test::bigEndian(1, 2) + flood);
    test::writeFile(folder / "timecode.mov", movieWith(test::forged::trackWithEntry(1, "tmcd", timecode)));
    const MovieAnswer answer = read(folder / "timecode.mov");
    EXPECT_EQ(answer.outcome, MovieAnswer::Outcome::read);
    EXPECT_NEAR(answer.duration.value_or(0), 2.5, 1e-6);
}

// libavformat makes room for every sample a track run counts before it reads one; a real movie's
// samples hold a byte each at least, so a file's runs may count as many as it has bytes, and a
// million more.
TEST(MovieContainerTest, trackRunsMayCountAsManySamplesAsTheFileHasBytesAndAMillionMore)
{
    TemporaryFolder folder;
    const std::string media = test::box("free", std::string(500'000, '\0'));
    const std::size_t fileSize = test::forged::longTrackRun(0).size() + media.size();
    const auto allowed = static_cast<std::uint32_t>(MovieBoxes::leastRunSampleCount + fileSize);
    test::writeFile(folder / "allowed.mp4", test::forged::longTrackRun(allowed) + media);
    test::writeFile(folder / "beyond.mp4", test::forged::longTrackRun(allowed + 1) + media);

    const MovieAnswer answer = read(folder / "allowed.mp4");
    EXPECT_EQ(answer.outcome, MovieAnswer::Outcome::read);
    EXPECT_NEAR(answer.duration.value_or(0), allowed / 10.0, 1e-6);
    EXPECT_EQ(read(folder / "beyond.mp4").outcome, MovieAnswer::Outcome::overLimits);
}

} // namespace
} // namespace corvel
