/*
 * Builds small photo packages on disk, opens them with PhotosPackageLibrary and checks its access
 * state, asset listing, headers and tile pictures. A test adds assets to the fixture, then makes a
 * library over the package and compares what it returns. The fixture writes the package and the
 * library reads it, so assets go in before the call that should see them. The helper library()
 * passes in test functions for copying the database and reading originals, which lets plain text
 * files stand for photos. Each test runs once for the older and once for the newer naming of the
 * database.
 */
#include "readers/photos/PhotosPackageLibrary.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "readers/photos/PhotoLibraryError.h"
#include "store/StoredText.h"
#include "support/FileAccessOverride.h"
#include "support/PhotosPackageFixture.h"
#include "support/TemporaryFolder.h"

namespace corvel {
namespace {

namespace fs = std::filesystem;
using test::FixtureAsset;
using test::PhotosNaming;
using test::PhotosPackageFixture;
using Outcome = PhotoLibrary::HeaderResult::Outcome;

// The library adds this to the times stored in the package: a created value of 700000100 has to
// come back as 1678307300.
constexpr double unixOffset = 978307200;

// Reads the fixtures' stand-in originals: "MODEL=<name>" is a header, anything else is not.
std::optional<MediaItem> readStandInOriginal(const ConfinedFile& file, const fs::path& name, const std::string& id)
{
    const auto content = file.readAll(1 << 20);
    // A file that cannot be read becomes an empty text, which lacks the prefix below and so ends
    // as no item, just like a file with other content.
    const std::string bytes = content ? std::string(content->begin(), content->end()) : std::string();
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    if (bytes.rfind("MODEL=", 0) != 0) {
        return std::nullopt;
    }
    MediaItem item(id, MediaKind::photo);
    // The prefix is six characters long, so "MODEL=X100V" leaves "X100V".
    item.modelRaw = bytes.substr(6);
    // The name comes from the path passed in, not from the file's content. It is set on every item
    // returned here, so a missing name in a result means that the library removed it.
    item.fileName = name.filename().string();
    return item;
}

// GoogleTest sets the parameter before it constructs the test object, which is why GetParam() may
// be used in a member initialiser.
class PhotosPackageLibraryTest : public ::testing::TestWithParam<PhotosNaming> {
protected:
    // Makes a new library on each call, with nullopt for no package chosen. Libraries made within
    // one test share the work folder but no object state.
    PhotosPackageLibrary library(std::optional<fs::path> package)
    {
        return PhotosPackageLibrary(std::move(package), workRoot(), {&test::copyDatabaseFiles, &readStandInOriginal});
    }
    fs::path workRoot() const { return m_folder / "work"; }

    // The folder has to be declared before the fixture, whose initialiser uses its path. Members
    // are destroyed in reverse order, so the fixture is gone before the folder under it.
    test::TemporaryFolder m_folder;
    PhotosPackageFixture m_fixture{m_folder.path(), GetParam()};
};

TEST_P(PhotosPackageLibraryTest, AccessFollowsTheChosenPackage)
{
    EXPECT_EQ(library(std::nullopt).access(), PhotoLibrary::Access::notDetermined);
    EXPECT_EQ(library(m_folder / "Elsewhere.photoslibrary").access(), PhotoLibrary::Access::denied);
    EXPECT_EQ(library(m_fixture.package()).access(), PhotoLibrary::Access::full);
    EXPECT_EQ(library(m_fixture.package()).requestAccess(), PhotoLibrary::Access::full);
    // Root may read a file whatever its permission bits say, so the denied case can be shown only
    // under another user.
    if (::geteuid() != 0) {
        fs::permissions(m_fixture.package() / "database" / "Photos.sqlite", fs::perms::none);
        EXPECT_EQ(library(m_fixture.package()).access(), PhotoLibrary::Access::denied);
        fs::permissions(
            m_fixture.package() / "database" / "Photos.sqlite", fs::perms::owner_read | fs::perms::owner_write);
    }
}

TEST_P(PhotosPackageLibraryTest, ListingWithoutAccessIsAnErrorNotAnEmptyLibrary)
{
    // No choice at all and a chosen path that does not exist have to end in the same cause,
    // although access() tells them apart.
    for (const std::optional<fs::path>& package : {std::optional<fs::path>(), std::optional(m_folder / "None")}) {
        PhotosPackageLibrary chosen = library(package);
        // The error is caught by hand because its cause is checked too. ADD_FAILURE does not leave
        // the test, so the second package is still tried after a failure with the first.
        try {
            chosen.fetchAssets();
            ADD_FAILURE() << "listed assets without access";
        } catch (const PhotoLibraryError& error) {
            EXPECT_EQ(error.cause(), PhotoLibraryError::Cause::noAccess);
        }
    }
}

TEST_P(PhotosPackageLibraryTest, ListsVisibleAssetsOldestFirstWithTheirFields)
{
    // The assets go in out of date order, created at 200, 100, 300 and 50 past 700000000. The
    // expected order D, A, B, C therefore cannot come from the order of insertion.
    m_fixture.add({.uuid = "B0000000-0000-4000-8000-000000000002",
        .created = 700000200,
        .modified = std::nullopt,
        .kind = 1,
        .latitude = 48.8584,
        .longitude = 2.2945,
        .width = 1920,
        .height = 1080,
        .duration = 12.5});
    // Width, height and modification date are not given here, so the values expected for this
    // asset below rest on the fixture's defaults. The video above has to pass nullopt to be
    // without a modification date.
    m_fixture.add({.uuid = "A0000000-0000-4000-8000-000000000001",
        .created = 700000100,
        .subtype = 2,
        .favorite = true,
        .burst = "burst-1",
        .hdr = 3,
        .depth = 1});
    m_fixture.add({.uuid = "C0000000-0000-4000-8000-000000000003", .created = 700000300, .subtype = 10});
    m_fixture.add({.uuid = "D0000000-0000-4000-8000-000000000004", .created = 700000050, .subtype = 1});
    // Each of these four differs from a listed asset in one respect: hidden, trashed, visibility 2
    // or kind 3. Any one of them is enough to keep an asset out, which leaves four of the eight.
    m_fixture.add({.uuid = "E0000000-0000-4000-8000-000000000005", .hidden = true});
    m_fixture.add({.uuid = "E0000000-0000-4000-8000-000000000006", .trashed = true});
    m_fixture.add({.uuid = "E0000000-0000-4000-8000-000000000007", .visibility = 2});
    m_fixture.add({.uuid = "E0000000-0000-4000-8000-000000000009", .kind = 3});

    const std::vector<PhotoAsset> assets = library(m_fixture.package()).fetchAssets();

    ASSERT_EQ(assets.size(), 4u);
    EXPECT_EQ(assets[0].id, "D0000000-0000-4000-8000-000000000004");
    EXPECT_EQ(assets[0].flags, std::set{PhotoAsset::Flag::panorama});

    const PhotoAsset& live = assets[1];
    EXPECT_EQ(live.kind, MediaKind::photo);
    EXPECT_EQ(live.creationDate, 700000100 + unixOffset);
    EXPECT_EQ(live.modificationDate, 700000100 + unixOffset);
    EXPECT_FALSE(live.latitude);
    EXPECT_FALSE(live.longitude);
    EXPECT_EQ(live.width, 4032);
    EXPECT_EQ(live.height, 3024);
    EXPECT_FALSE(live.duration);
    EXPECT_TRUE(live.isFavorite);
    // The flags add up from separate columns: subtype 2, depth 1, hdr 3 and a burst name give one
    // each. A subtype alone gives the panorama (1) and the screenshot (10) in the other assets.
    EXPECT_EQ(live.flags, (std::set{PhotoAsset::Flag::livePhoto, PhotoAsset::Flag::portrait, PhotoAsset::Flag::hdr,
                              PhotoAsset::Flag::burst}));

    const PhotoAsset& video = assets[2];
    EXPECT_EQ(video.kind, MediaKind::video);
    EXPECT_FALSE(video.modificationDate);
    EXPECT_EQ(video.latitude, 48.8584);
    EXPECT_EQ(video.longitude, 2.2945);
    EXPECT_EQ(video.duration, 12.5);
    EXPECT_FALSE(video.isFavorite);
    EXPECT_TRUE(video.flags.empty());

    EXPECT_EQ(assets[3].kind, MediaKind::photo);
    EXPECT_EQ(assets[3].flags, std::set{PhotoAsset::Flag::screenshot});
}

TEST_P(PhotosPackageLibraryTest, HeadersComeFromOriginalsThatAreReallyHere)
{
    m_fixture.add({.uuid = "A1", .originalName = "IMG_0001.HEIC", .originalBytes = "MODEL=iPhone 15 Pro"});
    // The bytes are supplied, yet availability -1 decides and the answer is notLocal. A5 shows
    // that a null availability does not block reading.
    m_fixture.add({.uuid = "A2", .availability = -1, .originalBytes = "MODEL=iPhone 15 Pro"});
    m_fixture.add({.uuid = "A3"});
    m_fixture.add({.uuid = "A4", .originalBytes = "not an image"});
    m_fixture.add({.uuid = "A5", .availability = std::nullopt, .originalBytes = "MODEL=X100V"});
    // With its extension the name is six characters over StoredText::longest. It costs the item
    // its file name but not the rest of the header.
    m_fixture.add({.uuid = "A6",
        .originalName = std::string(StoredText::longest + 1, 'n') + ".HEIC",
        .originalBytes = "MODEL=X100V"});
    PhotosPackageLibrary photos = library(m_fixture.package());

    const PhotoLibrary::HeaderResults results = photos.headers({"A1", "A2", "A3", "A4", "A5", "A6", "gone"});

    // Each identifier asked for gets an entry, even "gone", which has no asset. The size is
    // asserted first because at() throws for a missing key.
    ASSERT_EQ(results.size(), 7u);
    ASSERT_EQ(results.at("A1").outcome, Outcome::header);
    EXPECT_EQ(results.at("A1").item->modelRaw, "iPhone 15 Pro");
    EXPECT_EQ(results.at("A1").item->fileName, "IMG_0001.HEIC");
    EXPECT_EQ(results.at("A2").outcome, Outcome::notLocal);
    EXPECT_EQ(results.at("A3").outcome, Outcome::notLocal);
    EXPECT_EQ(results.at("A4").outcome, Outcome::failed);
    ASSERT_EQ(results.at("A5").outcome, Outcome::header);
    // The reader did set a file name from the path it was given. The library has to clear it when
    // the database holds no original name, so that the name on disk does not pass for one.
    EXPECT_FALSE(results.at("A5").item->fileName);
    ASSERT_EQ(results.at("A6").outcome, Outcome::header);
    EXPECT_FALSE(results.at("A6").item->fileName) << "a name longer than the bound is left out";
    EXPECT_EQ(results.at("A6").item->modelRaw, "X100V");
    EXPECT_EQ(results.at("gone").outcome, Outcome::failed);
    EXPECT_TRUE(photos.headers({}).empty());
}

TEST_P(PhotosPackageLibraryTest, ReferencedAssetsAreListedAndTheirOriginalsAreNotLocal)
{
    // R1 has bytes and would give a header with the usual saved type. Saved type 10 alone turns
    // the answer into notLocal, while the asset stays in the listing.
    m_fixture.add({.uuid = "R1", .savedType = 10, .originalBytes = "MODEL=somewhere else"});
    m_fixture.add({.uuid = "R2", .savedType = 10, .availability = std::nullopt});
    PhotosPackageLibrary photos = library(m_fixture.package());

    const std::vector<PhotoAsset> assets = photos.fetchAssets();

    ASSERT_EQ(assets.size(), 2u);
    const PhotoLibrary::HeaderResults results = photos.headers({"R1", "R2"});
    EXPECT_EQ(results.at("R1").outcome, Outcome::notLocal);
    EXPECT_EQ(results.at("R2").outcome, Outcome::notLocal);
}

TEST_P(PhotosPackageLibraryTest, AssetsCarryTheirClocksTimeZoneOffset)
{
    m_fixture.add({.uuid = "Z1", .created = 700000100, .zoneOffset = -7 * 3600});
    m_fixture.add({.uuid = "Z2", .created = 700000200});
    // An offset of 356400 seconds is dropped and the asset is kept, so it looks the same as Z2,
    // which has none.
    m_fixture.add({.uuid = "Z3", .created = 700000300, .zoneOffset = 99 * 3600});

    const std::vector<PhotoAsset> assets = library(m_fixture.package()).fetchAssets();

    ASSERT_EQ(assets.size(), 3u);
    EXPECT_EQ(assets[0].timeZoneOffset, -7 * 3600);
    EXPECT_FALSE(assets[1].timeZoneOffset);
    EXPECT_FALSE(assets[2].timeZoneOffset) << "no zone is 99 hours from UTC";
}

TEST_P(PhotosPackageLibraryTest, AnOriginalsFolderThatCannotBeReadFailsItsPhotos)
{
    const FixtureAsset asset{.uuid = "K1", .originalBytes = "MODEL=X100V"};
    m_fixture.add(asset);
    const fs::path folder = m_fixture.originalPath(asset).parent_path();
    // The photo is still in the folder but cannot be reached. That has to count as failed, since
    // notLocal would claim that the original is elsewhere.
    fs::permissions(folder, fs::perms::none);

    PhotosPackageLibrary photos = library(m_fixture.package());
    photos.fetchAssets();
    // The lambda limits the override to the headers() call: it is destroyed on return, before the
    // permissions are put back and the result is checked.
    const PhotoLibrary::HeaderResults results = [&] {
        const test::ObeyFilePermissions obey;
        return photos.headers({"K1"});
    }();

    // The folder gets its permissions back before the test ends, as the temporary folder could not
    // be emptied without them.
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(results.at("K1").outcome, Outcome::failed);
}

TEST_P(PhotosPackageLibraryTest, OriginalsOutsideThePackageAreNeverRead)
{
    test::writeFile(m_folder / "secret.txt", "MODEL=outside");
    m_fixture.add({.uuid = "L1"});
    fs::create_directories(m_fixture.package() / "originals" / "L");
    // L1 is added without bytes, so this link takes the place of its original. The path lies
    // inside the package, but its target does not.
    fs::create_symlink(m_folder / "secret.txt", m_fixture.package() / "originals" / "L" / "L1.jpeg");
    m_fixture.add({.uuid = "P1", .originalBytes = "MODEL=inside"});
    // From the originals folder, ".." and "secret.txt" lead to the package root. The file is still
    // within the package, so this case needs the narrower boundary of the originals folder.
    m_fixture.database().exec("UPDATE " + m_fixture.assetTable()
                              + " SET ZDIRECTORY = '..', ZFILENAME = 'secret.txt'"
                                " WHERE ZUUID = 'P1'");
    // The file has to exist and start with the header prefix. Otherwise the failure could come
    // from a missing or unreadable original instead of the refusal.
    test::writeFile(m_fixture.package() / "secret.txt", "MODEL=package root");

    const PhotoLibrary::HeaderResults results = library(m_fixture.package()).headers({"L1", "P1"});

    EXPECT_EQ(results.at("L1").outcome, Outcome::failed);
    EXPECT_EQ(results.at("P1").outcome, Outcome::failed);
}

// A folder of the package that is itself a link leading out, or a database that is a link, is
// refused: the package's own folder is the boundary, and the outside copies are never read.
TEST_P(PhotosPackageLibraryTest, FoldersAndDatabasesThatLeadOutOfThePackageAreRefused)
{
    m_fixture.add({.uuid = "O1", .originalBytes = "MODEL=inside", .previewBytes = "inside preview"});
    const fs::path outside = m_folder / "outside";
    fs::create_directories(outside);
    // The folders are moved and linked back under their old names, so the same files can still be
    // reached by the same paths. Only the link itself can explain the refusals below.
    for (const char* folder : {"originals", "resources"}) {
        fs::rename(m_fixture.package() / folder, outside / folder);
        fs::create_symlink(outside / folder, m_fixture.package() / folder);
    }
    PhotosPackageLibrary photos = library(m_fixture.package());
    // The database folder has not been moved yet, so listing still works and the failures that
    // follow concern the originals and previews alone.
    ASSERT_EQ(photos.fetchAssets().size(), 1u);

    EXPECT_EQ(photos.headers({"O1"}).at("O1").outcome, Outcome::failed);
    EXPECT_FALSE(photos.tileImageData("O1", 480));

    const fs::path database = m_fixture.package() / "database" / "Photos.sqlite";
    // The empty suffix is the database itself. Its two companion files may be absent, so each is
    // moved only if it exists.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const fs::path file = database.string() + suffix;
        if (fs::exists(file)) {
            fs::rename(file, outside / file.filename());
            fs::create_symlink(outside / file.filename(), file);
        }
    }
    // Refusing a linked database is up to the copying service, so this library takes the standard
    // services instead of the test copier that library() passes in.
    PhotosPackageLibrary standard(m_fixture.package(), workRoot(), PhotosPackageLibrary::standardServices());
    EXPECT_THROW(standard.fetchAssets(), PhotoLibraryError);
}

TEST_P(PhotosPackageLibraryTest, TilePicturesLargerThanTheLimitGiveNone)
{
    m_fixture.add({.uuid = "B1", .previewBytes = "small"});
    const fs::path preview = m_fixture.package() / "resources" / "derivatives" / "B" / "B1_1_105_c.jpeg";
    // The path is spelled out by hand, so this confirms that it is where the fixture put the
    // preview before the file is resized.
    ASSERT_TRUE(fs::exists(preview));
    fs::resize_file(preview, PhotosPackageLibrary::tileDataLimit + 1);
    EXPECT_FALSE(library(m_fixture.package()).tileImageData("B1", 480));
    // The limit is inclusive: a file of exactly tileDataLimit bytes is returned whole, and one
    // byte more gives nothing. Resizing pads with zero bytes, so the content is not checked as a
    // picture.
    fs::resize_file(preview, PhotosPackageLibrary::tileDataLimit);
    EXPECT_EQ(library(m_fixture.package()).tileImageData("B1", 480)->size(), PhotosPackageLibrary::tileDataLimit);
}

TEST_P(PhotosPackageLibraryTest, TilePicturesAreThePreviewsOfPhotos)
{
    m_fixture.add({.uuid = "F1", .previewBytes = "jpeg preview"});
    m_fixture.add({.uuid = "F2"});
    m_fixture.add({.uuid = "F3", .kind = 1, .previewBytes = "video frame"});
    m_fixture.add({.uuid = "F4", .subtype = 10, .previewBytes = "screenshot"});
    PhotosPackageLibrary photos = library(m_fixture.package());

    const std::string preview = "jpeg preview";
    EXPECT_EQ(photos.tileImageData("F1", 480), std::vector<std::uint8_t>(preview.begin(), preview.end()));
    // F2 has no preview. F3 and F4 do have one but are a video and a screenshot, so the kind of
    // the asset decides before the file does.
    for (const char* id : {"F2", "F3", "F4", "unknown"}) {
        EXPECT_FALSE(photos.tileImageData(id, 480)) << id;
    }
}

TEST_P(PhotosPackageLibraryTest, ReadsPrivateCopiesAndLeavesThePackageUntouched)
{
    m_fixture.add({.uuid = "U1", .originalBytes = "MODEL=A", .previewBytes = "preview"});
    m_fixture.add({.uuid = "U2", .availability = -1});
    const auto before = m_fixture.contents();
    // A write-ahead log must be present for the comparison to mean much, because SQLite can change
    // or remove it when a database is opened in place.
    ASSERT_TRUE(before.contains("database/Photos.sqlite-wal"));
    PhotosPackageLibrary photos = library(m_fixture.package());

    EXPECT_EQ(photos.fetchAssets().size(), 2u);
    EXPECT_EQ(photos.headers({"U1", "U2"}).size(), 2u);
    EXPECT_TRUE(photos.tileImageData("U1", 480));

    EXPECT_EQ(m_fixture.contents(), before);
    // The library object is still alive here, so its copies have to be gone when each call returns
    // and not just on destruction. The work folder stays, open to its owner alone.
    EXPECT_TRUE(fs::is_empty(workRoot()));
    EXPECT_EQ(fs::status(workRoot()).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_P(PhotosPackageLibraryTest, AnUnknownDatabaseIsAnError)
{
    m_fixture.database().exec("DROP TABLE " + m_fixture.assetTable());
    try {
        library(m_fixture.package()).fetchAssets();
        ADD_FAILURE() << "listed a database without an asset table";
    } catch (const PhotoLibraryError& error) {
        EXPECT_EQ(error.cause(), PhotoLibraryError::Cause::unknownSchema);
    }
    // Unlike fetchAssets(), headers() does not throw for such a database. It reports each
    // identifier as failed.
    EXPECT_EQ(library(m_fixture.package()).headers({"any"}).at("any").outcome, Outcome::failed);
}

// The last argument turns the parameter into the end of the test name, such as "/Older", in place
// of a bare index.
INSTANTIATE_TEST_SUITE_P(BothNamings, PhotosPackageLibraryTest,
    ::testing::Values(PhotosNaming::older, PhotosNaming::newer),
    [](const auto& info) { return info.param == PhotosNaming::older ? "Older" : "Newer"; });

} // namespace
} // namespace corvel
