#include "readers/FolderSource.h"
#include "readers/FolderSourceError.h"
#include "store/MediaStore.h"
#include "support/ImageFixture.h"
#include "support/TemporaryFolder.h"
#include "support/VideoFixture.h"

#include <gtest/gtest.h>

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
        test::writeImage(m_folder / "Photos/2019/IMG_0001.jpg", Exiv2::ImageType::jpeg, test::fullExif());
        test::writeImage(m_folder / "Photos/2020/IMG_0001.jpg", Exiv2::ImageType::jpeg, {{"Exif.Image.Make", "SONY"}});
        test::writeVideo(m_folder / "Photos/clip.mov", 25, {});
        m_store = MediaStore::openInMemory();
        FolderSource source(root(), {});
        const auto result = m_store->importSource(source, std::chrono::seconds(1));
        m_sourceId = result.sourceId;
        m_firstSummary = result.summary;
    }

    fs::path root() const { return m_folder / "Photos"; }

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
    const auto result = m_store->importSource(rescan, std::chrono::seconds(1));
    EXPECT_EQ(result.sourceId, m_sourceId);
    EXPECT_EQ(result.summary.filesRead, 0);
    EXPECT_EQ(result.summary.filesReused, 3);
    EXPECT_EQ(m_store->items(m_sourceId), stored);
}

TEST_F(FolderImport, AFolderThatIsGoneKeepsItsStoredItems)
{
    const std::vector<MediaItem> stored = m_store->items(m_sourceId);
    fs::rename(root(), m_folder / "Unmounted");
    FolderSource rescan(root(), FolderSource::previousItems(*m_store, root()));
    EXPECT_THROW(m_store->importSource(rescan, std::chrono::seconds(1)), FolderSourceError);
    EXPECT_EQ(m_store->items(m_sourceId), stored);
}

TEST_F(FolderImport, AnotherFolderHasNoPreviousItems)
{
    EXPECT_TRUE(FolderSource::previousItems(*m_store, m_folder.path()).empty());
    EXPECT_TRUE(FolderSource::previousItems(*m_store, root() / "2019").empty());
}

} // namespace
} // namespace corvel
