/*
 * Imports a small folder into an in-memory store and checks which files a rescan opens again and
 * which stored items it hands on. The fixture writes three media files and imports them once; the
 * tests then change the folder or the stored rows, build a new source from what the store holds,
 * either whole items or only their stamps, and run it. OpenedFiles wraps the standard readers, so
 * a test can compare the files opened with the files it changed. Items are compared whole, so a
 * corrected or partly reused import must equal what a full read gives.
 */
#include "platform/DatabaseConnection.h"
#include "readers/FolderSource.h"
#include "readers/FolderSourceError.h"
#include "store/MediaStore.h"
#include "support/ImageFixture.h"
#include "support/MovieFixture.h"
#include "support/TemporaryFolder.h"
#include "support/VideoFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>

namespace corvel {
namespace {

namespace fs = std::filesystem;
using test::TemporaryFolder;

// A folder of two photos of one name in different subfolders and a video, imported once.
class FolderImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(m_folder / "Photos/2019");
        fs::create_directories(m_folder / "Photos/2020");
        // Only the 2019 photo carries the full EXIF, from which a test expects the country France,
        // so the two photos of one name cannot be mistaken for each other.
        test::writeImage(m_folder / "Photos/2019/IMG_0001.jpg", Exiv2::ImageType::jpeg, test::fullExif());
        test::writeImage(m_folder / "Photos/2020/IMG_0001.jpg", Exiv2::ImageType::jpeg, {{"Exif.Image.Make", "SONY"}});
        test::writeVideo(m_folder / "Photos/clip.mov", 25, {});
        m_store = MediaStore::openInMemory();
        // With no previous items there is nothing to reuse, so this import reads all three files.
        FolderSource source(root(), {});
        const auto result = m_store->importSource(source, std::chrono::seconds(1));
        m_sourceId = result.sourceId;
        m_firstSummary = result.summary;
    }

    fs::path root() const { return m_folder / "Photos"; }

    // The parent of the scanned folder, which leaves room to rename that folder away while staying
    // inside the temporary tree.
    TemporaryFolder m_folder;
    std::unique_ptr<MediaStore> m_store;
    std::int64_t m_sourceId = 0;
    FolderScanSummary m_firstSummary;
};

TEST_F(FolderImport, ARescanOfAnUnchangedFolderHandsOnTheStoredItems)
{
    const std::vector<MediaItem> stored = m_store->items(m_sourceId);
    ASSERT_EQ(stored.size(), 3U);
    EXPECT_EQ(stored[0].sourceItemId, "2019/IMG_0001.jpg");
    EXPECT_EQ(stored[1].sourceItemId, "2020/IMG_0001.jpg");
    EXPECT_EQ(stored[0].countryName, "France");
    EXPECT_EQ(m_firstSummary.filesRead, 3);

    // The trailing "/" names the same folder.
    const std::vector<MediaItem> previous = FolderSource::previousItems(*m_store, root().string() + "/");
    EXPECT_EQ(previous, stored);
    FolderSource rescan(root(), previous);
    // A second import of the same folder has to find its existing source, so the id stays the same
    // and the stored rows are kept up to date instead of doubled.
    const auto result = m_store->importSource(rescan, std::chrono::seconds(1));
    EXPECT_EQ(result.sourceId, m_sourceId);
    EXPECT_EQ(result.summary.filesRead, 0);
    EXPECT_EQ(result.summary.filesReused, 3);
    EXPECT_EQ(m_store->items(m_sourceId), stored);
}

// The standard readers, noting every file they open; safe on the scan's read threads.
struct OpenedFiles {
    // readers() captures a copy of this struct, so the mutex and the names sit behind shared
    // pointers: each copy then locks the same mutex and fills the same list that the test reads.
    std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
    // A multiset keeps repeats, so a file opened twice, or two files of one name, shows up as two
    // entries.
    std::shared_ptr<std::multiset<std::string>> names = std::make_shared<std::multiset<std::string>>();

    FolderFileReaders readers() const
    {
        FolderFileReaders readers = FolderFileReaders::standard();
        // The capture copies the standard reader before the assignment replaces it, so the wrapper
        // calls that reader and not itself.
        readers.readImage
            = [*this, read = readers.readImage](int folder, const std::string& relative, const std::string& id) {
                  note(relative);
                  return read(folder, relative, id);
              };
        readers.readVideo
            = [*this, read = readers.readVideo](int folder, const std::string& relative, const std::string& id) {
                  note(relative);
                  return read(folder, relative, id);
              };
        return readers;
    }

    // Keeps only the file name: 2019/IMG_0001.jpg and 2020/IMG_0001.jpg are both noted as
    // IMG_0001.jpg, and only the number of entries tells whether one or both were opened.
    void note(const fs::path& path) const
    {
        const std::lock_guard lock(*mutex);
        names->insert(path.filename().string());
    }
};

TEST_F(FolderImport, ARescanByStampsOpensOnlyNewAndChangedFilesAndLeavesWhatAFirstScanWould)
{
    // The stamps read back are those the stored items carry.
    std::vector<FolderSource::StoredStamp> expected;
    for (const MediaItem& item : m_store->items(m_sourceId)) {
        expected.push_back({item.sourceItemId, *item.attributes.at(FolderSource::stampKey).asText()});
    }
    EXPECT_EQ(FolderSource::previousStamps(*m_store, root()), expected);

    // One file is new, one is rewritten and one is renamed, which leaves 2019/IMG_0001.jpg as the
    // only stamp that still matches. A renamed file counts as new because its path is part of the
    // stamp.
    test::writeImage(root() / "2019/IMG_0002.jpg", Exiv2::ImageType::jpeg, {{"Exif.Image.Make", "FUJIFILM"}});
    test::writeImage(root() / "2020/IMG_0001.jpg", Exiv2::ImageType::jpeg, {{"Exif.Image.Make", "NIKON"}});
    fs::rename(root() / "clip.mov", root() / "clip-renamed.mov");
    // The stamps come from the store and not from the disk, so there are still three, describing
    // the folder as it was first imported.
    const std::vector<FolderSource::StoredStamp> stamps = FolderSource::previousStamps(*m_store, root());
    ASSERT_EQ(stamps.size(), 3U);

    OpenedFiles opened;
    FolderSource rescan = FolderSource::withStamps(root(), stamps, opened.readers());
    const auto result = m_store->importSource(rescan, std::chrono::seconds(1));
    // A single IMG_0001.jpg proves that just the rewritten 2020 photo was opened. Three files read
    // and one reused make four items, as the item under the old name clip.mov is dropped.
    EXPECT_EQ(*opened.names, (std::multiset<std::string>{"IMG_0001.jpg", "IMG_0002.jpg", "clip-renamed.mov"}));
    EXPECT_EQ(result.summary.filesReused, 1);
    EXPECT_EQ(result.summary.filesRead, 3);
    EXPECT_EQ(result.itemCount, 4);

    // A second store imports the changed folder from nothing. Its source id is its own, so each
    // side is queried with the id from its own import.
    auto fresh = MediaStore::openInMemory();
    FolderSource first(root(), {});
    const auto freshResult = fresh->importSource(first, std::chrono::seconds(1));
    EXPECT_EQ(m_store->items(m_sourceId), fresh->items(freshResult.sourceId));
}

// A video always gives an item, read or not: one whose container cannot be read counts as a video,
// never as unreadable, at its first scan and at every rescan alike. Only an image that gives no
// item is unreadable.
TEST(FolderImportCounts, AVideoThatCannotBeReadCountsAsAVideoAtEveryScan)
{
    TemporaryFolder folder;
    test::writeFile(folder / "tracks.mov", test::movieOfTooManyTracks());
    test::writeFile(folder / "noise.mp4", std::string(4096, '\x5a'));
    test::writeFile(folder / "tape.dv", std::string(144000, '\x1f'));
    test::writeFile(folder / "broken.jpg", "not a photo");
    test::writeVideo(folder / "clip.mov", 25, {});
    auto store = MediaStore::openInMemory();

    // The first pass finds no stored items. The second is given the four video items and reuses
    // them, while broken.jpg never gave an item and is therefore counted as unreadable afresh.
    for (const char* scan : {"first scan", "rescan"}) {
        SCOPED_TRACE(scan);
        FolderSource source(folder.path(), FolderSource::previousItems(*store, folder.path()));
        testing::internal::CaptureStderr();
        const auto result = store->importSource(source, std::chrono::seconds(1));
        const std::string log = testing::internal::GetCapturedStderr();

        EXPECT_EQ(result.itemCount, 4);
        EXPECT_EQ(result.summary.videos, 4);
        EXPECT_EQ(result.summary.unreadable, 1);
        // The message is written when tracks.mov is read, so it must be missing from the rescan,
        // which takes the stored item instead.
        EXPECT_EQ(log.find("Corvel: video not read: tracks.mov: could not be read\n") != std::string::npos,
            std::string(scan) == "first scan")
            << log;
    }
}

// Items as earlier versions of the readers wrote them: a thumbnail's size, no ISO, a date of zeros,
// a serial number of binary bytes, an impossible focal length, a lens name longer than any text kept
// now, a forged movie header's 136 years as a duration. A rescan trusts unchanged files, so only the
// rules version tells it to read them again.
TEST_F(FolderImport, AStoreWrittenUnderOlderRulesIsCorrectedAtItsNextRescanThenGoesBackToStamps)
{
    const std::vector<MediaItem> current = m_store->items(m_sourceId);
    std::vector<MediaItem> older = current;
    // The stamps are left as they are, so by path, size and time each file still looks unchanged.
    for (MediaItem& item : older) {
        item.width = 8;
        item.height = 8;
        item.iso.reset();
        item.focalLength = 602937.8;
        item.lens = std::string(2000, 'L');
        item.captureDate = "0000-00-00T00:00:00";
        item.attributes.insert_or_assign("serialNumber", AttributeValue::text(std::string("\x01\x02", 2)));
        if (item.kind == MediaKind::video) {
            item.duration = 4'294'967'295.0;
        }
    }
    // Rescans with the whole stored items and returns how many files were opened, so 0 means that
    // everything was reused.
    const auto rescan = [&] {
        OpenedFiles opened;
        FolderSource source(root(), FolderSource::previousItems(*m_store, root()), opened.readers());
        m_store->importSource(source, std::chrono::seconds(1));
        return opened.names->size();
    };
    m_store->replaceItems(older, m_sourceId);

    EXPECT_EQ(rescan(), 0U) << "under the current rules, unchanged files are not read";
    EXPECT_EQ(m_store->items(m_sourceId), older);

    // Version 2 stored texts of any length, version 3 any duration a movie header gave.
    for (const std::int64_t version : {2, 3}) {
        SCOPED_TRACE(version);
        // The round before has corrected the items, so the old ones are put back before each
        // version is tried.
        m_store->replaceItems(older, m_sourceId);
        // The version is set directly in the database, which gives matching stamps under outdated
        // rules: the stamps alone would let all three files be skipped.
        m_store->writer().write([&](DatabaseConnection& db) {
            db.run("UPDATE source SET rules_version = ? WHERE id = ?", version, m_sourceId);
        });

        EXPECT_EQ(rescan(), 3U);
        EXPECT_EQ(m_store->items(m_sourceId), current);
        EXPECT_EQ(rescan(), 0U) << "the rescan recorded the current rules";
    }
}

// All stamps match, but scan() is called directly instead of through importSource. The source
// holds stamps and no items, so it has nothing to hand on for an unchanged file and has to read
// it.
TEST_F(FolderImport, WithoutAnImportAStampOnlySourceReadsEveryFileAgain)
{
    OpenedFiles opened;
    FolderSource rescan
        = FolderSource::withStamps(root(), FolderSource::previousStamps(*m_store, root()), opened.readers());
    std::vector<MediaItem> items;
    const FolderScanSummary summary = rescan.scan([&](MediaItem item) { items.push_back(std::move(item)); });
    EXPECT_EQ(summary.filesRead, 3);
    EXPECT_EQ(items, m_store->items(m_sourceId));
}

TEST_F(FolderImport, AFolderThatIsGoneKeepsItsStoredItems)
{
    const std::vector<MediaItem> stored = m_store->items(m_sourceId);
    // The previous items come from the store, so they can still be loaded after the rename. The
    // import then throws, and it must not have removed any rows by that point.
    fs::rename(root(), m_folder / "Unmounted");
    FolderSource rescan(root(), FolderSource::previousItems(*m_store, root()));
    EXPECT_THROW(m_store->importSource(rescan, std::chrono::seconds(1)), FolderSourceError);
    EXPECT_EQ(m_store->items(m_sourceId), stored);
}

// Stored items belong to the exact folder imported: neither its parent nor one of its subfolders
// finds them.
TEST_F(FolderImport, AnotherFolderHasNoPreviousItems)
{
    EXPECT_TRUE(FolderSource::previousItems(*m_store, m_folder.path()).empty());
    EXPECT_TRUE(FolderSource::previousItems(*m_store, root() / "2019").empty());
}

} // namespace
} // namespace corvel
