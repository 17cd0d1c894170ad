/*
 * Takes Apple Photos items the whole way from a package on disk into an in-memory store. A scan
 * imports the assets, the header pass reads what it can from the originals, and the database then
 * fills in photos whose original is not on this computer; the tests compare the stored items after
 * these steps. A rescan has to carry over what the passes found, unless the photo or the reading
 * rules changed in the meantime.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/DatabaseConnection.h"
#include "readers/photos/ApplePhotosHeaderPass.h"
#include "readers/photos/ApplePhotosSource.h"
#include "readers/photos/ICloudSheet.h"
#include "readers/photos/PhotosDatabase.h"
#include "readers/photos/PhotosPackageLibrary.h"
#include "store/MediaStore.h"
#include "support/ImageFixture.h"
#include "support/PhotosPackageFixture.h"
#include "support/TemporaryFolder.h"

namespace corvel {
namespace {

namespace fs = std::filesystem;
using ApplePhotosHeaderPass::Coverage;
using test::FixtureAsset;
using test::PhotosNaming;

const FixtureAsset here{
    .uuid = "A1000000-0000-4000-8000-000000000001", .created = 600000000, .originalName = "IMG_0001.JPG"};
// Availability -1 leaves the original in iCloud alone, so the header pass cannot read it, but the
// database knows its camera. This is the photo that the database can fill.
const FixtureAsset inICloud{.uuid = "B2000000-0000-4000-8000-000000000002",
    .created = 600000100,
    .availability = -1,
    .model = "iPhone 15 Pro",
    .lens = "iPhone 15 Pro back camera",
    .focalLength = 6.86};
// The original is present but is no image, so reading its header ends as failed.
const FixtureAsset corrupt{
    .uuid = "C3000000-0000-4000-8000-000000000003", .created = 600000200, .originalBytes = "not a JPEG at all"};
// Has no camera details in the database either, so it stays notLocal through both passes.
const FixtureAsset onlyInICloud{
    .uuid = "D4000000-0000-4000-8000-000000000004", .created = 600000300, .availability = -1};
const FixtureAsset video{
    .uuid = "E5000000-0000-4000-8000-000000000005", .created = 600000400, .kind = 1, .duration = 3.5};

class PhotosEndToEndTest : public ::testing::TestWithParam<PhotosNaming> {
protected:
    PhotosEndToEndTest()
    {
        for (const FixtureAsset& asset : {here, inICloud, corrupt, onlyInICloud, video}) {
            m_fixture.add(asset);
        }
        // Gives `here` a real JPEG with EXIF data, which makes it the one photo of the five whose
        // header can be read.
        test::writeImage(m_fixture.originalPath(here), Exiv2::ImageType::jpeg, test::fullExif());
    }

    // Imports the current assets and gives the source the items already stored, so that a rescan
    // can carry over what the passes found. The source id it returns stays the same when the
    // library is scanned again.
    std::int64_t scan()
    {
        ApplePhotosSource source(
            m_library.fetchAssets(), ApplePhotosSource::previousItems(*m_store), sharedCountryFill());
        return m_store->importSource(source).sourceId;
    }

    // Runs the pass to its end: the first callback always answers false, and the progress is
    // ignored. `headers` is a parameter so that a test can change the library between the picking
    // of the items and the write-back.
    ApplePhotosHeaderPass::Progress headerPass(std::int64_t sourceId, const HeadersFunction& headers)
    {
        return ApplePhotosHeaderPass::run(
            *m_store, sourceId, headers, [] { return false; }, [](const ApplePhotosHeaderPass::Progress&) {});
    }

    HeadersFunction libraryHeaders()
    {
        return [this](const std::vector<std::string>& ids) { return m_library.headers(ids); };
    }

    // Returns a reference into `items`, so the list has to be a variable that outlives it, not the
    // temporary result of a call.
    const MediaItem& item(const std::vector<MediaItem>& items, const std::string& id)
    {
        const auto found
            = std::find_if(items.begin(), items.end(), [&](const MediaItem& i) { return i.sourceItemId == id; });
        EXPECT_NE(found, items.end()) << id;
        return *found;
    }

    // The order of the members counts, as they are initialised as declared: the package needs the
    // folder, and the library needs the package and the work path.
    test::TemporaryFolder m_folder;
    test::PhotosPackageFixture m_fixture{m_folder.path(), GetParam()};
    fs::path m_work = m_folder / "work";
    PhotosPackageLibrary m_library{m_fixture.package(), m_work, PhotosPackageLibrary::standardServices()};
    std::unique_ptr<MediaStore> m_store = MediaStore::openInMemory();
};

TEST_P(PhotosEndToEndTest, ScanHeadersEstimateAndDatabaseFillTheStore)
{
    const auto before = m_fixture.contents();

    const std::int64_t sourceId = scan();
    std::vector<std::string> pending;
    for (const MediaItem& stored : m_store->items(sourceId)) {
        if (ApplePhotosHeader::isPending(stored)) {
            pending.push_back(stored.sourceItemId);
        }
    }
    // The four photos wait for a header; the video does not.
    EXPECT_EQ(pending.size(), 4u);
    std::chrono::steady_clock clock;
    // The estimate gets ids and the header function but no store, so the pass below still finds
    // four photos waiting. The 2 stands for the two photos in iCloud.
    EXPECT_EQ(ICloudSheet::estimate(pending, libraryHeaders(), ICloudSheet::probeBudget, clock, [] { return false; }),
        (ICloudEstimate{1, 2, 1}));

    EXPECT_EQ(headerPass(sourceId, libraryHeaders()), (ApplePhotosHeaderPass::Progress{4, 4, 2, 1}));
    EXPECT_EQ(ApplePhotosHeaderPass::coverage(*m_store, sourceId), (Coverage{1, 0, 2, 1, 0}));

    const PhotosDatabase::Result database = PhotosDatabase::read(m_fixture.package(), m_work);
    EXPECT_EQ(database.schemaVersion, "5001");
    // Of the two photos left as not local, the database has camera details for one. It moves from
    // the third number of the coverage to the fifth: 2 and 0 become 1 and 1.
    EXPECT_EQ(PhotosDatabase::apply(*m_store, sourceId, database.details), 1);
    EXPECT_EQ(ApplePhotosHeaderPass::coverage(*m_store, sourceId), (Coverage{1, 0, 1, 1, 1}));
    EXPECT_EQ(ApplePhotosHeaderPass::remainingCount(*m_store, sourceId), 1);

    const std::vector<MediaItem> items = m_store->items(sourceId);
    const MediaItem& read = item(items, here.uuid);
    EXPECT_EQ(read.modelRaw, "Canon EOS R5");
    EXPECT_EQ(read.fileName, "IMG_0001.JPG");
    EXPECT_EQ(read.countryCode, "FR") << "the position came from the header";
    const MediaItem& filled = item(items, inICloud.uuid);
    EXPECT_EQ(filled.modelRaw, "iPhone 15 Pro");
    EXPECT_EQ(filled.focalLength, 6.86);
    EXPECT_EQ(filled.attributes.at("photos.header"), AttributeValue::text("library"));
    EXPECT_EQ(item(items, video.uuid).duration, 3.5);

    EXPECT_EQ(m_fixture.contents(), before);
    EXPECT_TRUE(fs::is_empty(m_work));
}

TEST_P(PhotosEndToEndTest, AReferencedPhotoIsFilledFromTheDatabaseOnItsCamerasDay)
{
    // Taken eleven hours behind UTC, late in the evening: a day earlier than in UTC.
    const FixtureAsset referenced{.uuid = "F6000000-0000-4000-8000-000000000006",
        .created = 600000500,
        .savedType = 10,
        .zoneOffset = -11 * 3600,
        .model = "ILCE-7M4",
        .focalLength = 35,
        .originalBytes = "never read"};
    // Videos are not filled from the database, so this date comes from the scan. Taken 30 seconds
    // after the photo, the clip shows that both end up on the same day.
    const FixtureAsset clip{.uuid = "F7000000-0000-4000-8000-000000000007",
        .created = 600000530,
        .kind = 1,
        .duration = 8,
        .zoneOffset = -11 * 3600};
    m_fixture.add(referenced);
    m_fixture.add(clip);

    const std::int64_t sourceId = scan();
    headerPass(sourceId, libraryHeaders());
    const std::vector<MediaItem> listed = m_store->items(sourceId);
    EXPECT_EQ(item(listed, referenced.uuid).attributes.at("photos.header"), AttributeValue::text("notLocal"));
    PhotosDatabase::apply(*m_store, sourceId, PhotosDatabase::read(m_fixture.package(), m_work).details);

    const std::vector<MediaItem> items = m_store->items(sourceId);
    const MediaItem& photo = item(items, referenced.uuid);
    EXPECT_EQ(photo.attributes.at("photos.header"), AttributeValue::text("library"));
    EXPECT_EQ(photo.modelRaw, "ILCE-7M4");
    // 600000500 seconds after 2001-01-01 UTC is 2020-01-06T10:48:20, and eleven hours less is
    // 23:48:20 on the day before.
    EXPECT_EQ(photo.captureDate, "2020-01-05T23:48:20");
    EXPECT_EQ(item(items, clip.uuid).captureDate, "2020-01-05T23:48:50");
}

// Dates ten thousand years out, as a damaged library holds them: no year 12109 and no year -8108.
TEST_P(PhotosEndToEndTest, CaptureDatesBeyondTheCalendarAreStoredAsNone)
{
    const FixtureAsset future{.uuid = "F8000000-0000-4000-8000-000000000008",
        .created = 3.19e11,
        .availability = -1,
        .model = "ILCE-7M4",
        .focalLength = 35};
    const FixtureAsset past{.uuid = "F9000000-0000-4000-8000-000000000009",
        .created = -3.19e11,
        .availability = -1,
        .model = "ILCE-7M4",
        .focalLength = 35};
    m_fixture.add(future);
    m_fixture.add(past);

    const std::int64_t sourceId = scan();
    headerPass(sourceId, libraryHeaders());
    // The 3 are these two photos and inICloud: an unusable date does not keep the camera details
    // from being filled in.
    EXPECT_EQ(PhotosDatabase::apply(*m_store, sourceId, PhotosDatabase::read(m_fixture.package(), m_work).details), 3);

    const std::vector<MediaItem> items = m_store->items(sourceId);
    for (const FixtureAsset& asset : {future, past}) {
        const MediaItem& photo = item(items, asset.uuid);
        EXPECT_EQ(photo.attributes.at("photos.header"), AttributeValue::text("library"));
        EXPECT_EQ(photo.modelRaw, "ILCE-7M4");
        EXPECT_FALSE(photo.captureDate) << asset.created;
    }
    // An ordinary date still comes through, so the two above are empty because of their values.
    EXPECT_TRUE(item(items, inICloud.uuid).captureDate);
}

TEST_P(PhotosEndToEndTest, ARescanKeepsWhatThePassesFound)
{
    const std::int64_t sourceId = scan();
    headerPass(sourceId, libraryHeaders());
    PhotosDatabase::apply(*m_store, sourceId, PhotosDatabase::read(m_fixture.package(), m_work).details);
    const std::vector<MediaItem> before = m_store->items(sourceId);

    EXPECT_EQ(scan(), sourceId);

    const std::vector<MediaItem> after = m_store->items(sourceId);
    // One result was read from the original and the other filled from the database; both kinds
    // have to survive the rescan unchanged.
    EXPECT_EQ(item(after, here.uuid), item(before, here.uuid));
    EXPECT_EQ(item(after, inICloud.uuid), item(before, inICloud.uuid));
    EXPECT_FALSE(item(after, corrupt.uuid).attributes.contains("photos.header")) << "failed photos are tried again";
}

// Details an earlier version of the readers wrote are not kept by a rescan once the rules changed:
// every photo waits again, and the passes fill it as they would now.
TEST_P(PhotosEndToEndTest, PhotosStoredUnderOlderRulesAreReadAgain)
{
    const std::int64_t sourceId = scan();
    headerPass(sourceId, libraryHeaders());
    PhotosDatabase::apply(*m_store, sourceId, PhotosDatabase::read(m_fixture.package(), m_work).details);
    const std::vector<MediaItem> current = m_store->items(sourceId);
    std::vector<MediaItem> older = current;
    // The photos with a model are the two that the passes filled. They get values the passes would
    // not give, so the last comparison fails if the rescan keeps them.
    for (MediaItem& stored : older) {
        if (stored.modelRaw) {
            stored.focalLength = 602937.8;
            stored.iso.reset();
        }
    }
    m_store->replaceItems(older, sourceId);
    // With a version other than the current one on the source, the next scan drops the stored
    // details instead of carrying them over.
    m_store->writer().write(
        [&](DatabaseConnection& db) { db.run("UPDATE source SET rules_version = 0 WHERE id = ?", sourceId); });

    EXPECT_EQ(scan(), sourceId);
    EXPECT_EQ(ApplePhotosHeaderPass::remainingCount(*m_store, sourceId), 4);
    headerPass(sourceId, libraryHeaders());
    PhotosDatabase::apply(*m_store, sourceId, PhotosDatabase::read(m_fixture.package(), m_work).details);

    EXPECT_EQ(m_store->items(sourceId), current);
}

TEST_P(PhotosEndToEndTest, AWriteBackNeverUndoesARescanThatCameInBetween)
{
    const std::int64_t sourceId = scan();
    // Photos changed one asset and lost another while the header pass was reading originals.
    const HeadersFunction headersDuringRescan = [&](const std::vector<std::string>& ids) {
        m_fixture.database().exec("UPDATE " + m_fixture.assetTable()
                                  + " SET ZMODIFICATIONDATE = 900000000 WHERE ZUUID = '" + here.uuid + "'");
        m_fixture.database().exec(
            "UPDATE " + m_fixture.assetTable() + " SET ZTRASHEDSTATE = 1 WHERE ZUUID = '" + corrupt.uuid + "'");
        scan();
        return m_library.headers(ids);
    };

    headerPass(sourceId, headersDuringRescan);

    const std::vector<MediaItem> items = m_store->items(sourceId);
    EXPECT_EQ(items.size(), 4u) << "the trashed photo stays gone";
    EXPECT_FALSE(item(items, here.uuid).modelRaw) << "the rebuilt item is not replaced by an older copy";
    EXPECT_TRUE(ApplePhotosHeader::isPending(item(items, here.uuid)));
    // The rescan left this item as it was, so it still equals the copy the pass holds and the
    // result is written.
    EXPECT_EQ(item(items, onlyInICloud.uuid).attributes.at("photos.header"), AttributeValue::text("notLocal"));
}

INSTANTIATE_TEST_SUITE_P(BothNamings, PhotosEndToEndTest, ::testing::Values(PhotosNaming::older, PhotosNaming::newer),
    [](const auto& info) { return info.param == PhotosNaming::older ? "Older" : "Newer"; });

} // namespace
} // namespace corvel
