/*
 * Checks how a picked path is classified by its name and then validated against what is on disk,
 * for Lightroom and Photos libraries. The name checks take bare strings, so those paths need not
 * exist, while the validation tests build real packages in a temporary folder. An accepted pick
 * gives nullopt; a refused one gives a Problem with a cause and the last part of the path.
 * Validation must leave the picked folders unchanged, so a snapshot is compared before and after.
 */
#include "readers/LibraryPick.h"

#include <gtest/gtest.h>

#include "readers/LightroomLibrary.h"
#include "support/FileAccessOverride.h"
#include "support/LightroomPackage.h"

namespace corvel {
namespace {

namespace fs = std::filesystem;
using namespace test;
using Cause = LibraryPick::Problem::Cause;

TEST(LibraryPick, NameTests)
{
    struct Case {
        const char* path;
        bool lightroom;
        bool photos;
    };
    // Case and a trailing slash make no difference, but a name that is nothing except the
    // extension, such as ".photoslibrary", counts as neither kind.
    const Case cases[] = {
        {"/Users/me/Pictures/Photos Library.photoslibrary", false, true},
        {"/Users/me/Pictures/PHOTOS LIBRARY.PHOTOSLIBRARY/", false, true},
        {"/Users/me/Pictures/.photoslibrary", false, false},
        {"/Users/me/Pictures/Lightroom Library.lrlibrary", true, false},
        {"x.LrLibrary", true, false},
        {".lrlibrary", false, false},
        {"/Users/me/Pictures", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LibraryPick::isLightroomLibrary(c.path), c.lightroom) << c.path;
        EXPECT_EQ(LibraryPick::isPhotosLibrary(c.path), c.photos) << c.path;
    }
}

TEST(LibraryPick, ValidatesPickedPackages)
{
    TemporaryFolder folder;
    const fs::path lightroom = folder / "Lightroom Library.lrlibrary";
    fs::create_directories(lightroom / accountName(1));
    writeFile(lightroom / accountName(1) / LightroomLibrary::catalogFileName, "catalogue");
    const fs::path emptyLightroom = folder / "Empty.lrlibrary";
    fs::create_directory(emptyLightroom);
    // The extension is right but this is a file, so it passes the name test and is refused with
    // noLightroomCatalog, not notALightroomLibrary.
    const fs::path plainFile = folder / "notes.lrlibrary";
    writeFile(plainFile, "text");
    const fs::path photos = folder / "Photos Library.photoslibrary";
    fs::create_directories(photos / "database");
    writeFile(photos / "database" / "Photos.sqlite", "db");
    const fs::path emptyPhotos = folder / "Old Photos.PhotosLibrary";
    fs::create_directory(emptyPhotos);
    const fs::path pictures = folder / "Pictures";
    fs::create_directory(pictures);
    // Taken once the fixtures are complete; anything created after this point would show up as a
    // difference at the end.
    const auto before = snapshot(folder.path());

    using Problem = LibraryPick::Problem;
    EXPECT_EQ(LibraryPick::validateLightroomPick(lightroom), std::nullopt);
    EXPECT_EQ(
        LibraryPick::validateLightroomPick(emptyLightroom), Problem(Cause::noLightroomCatalog, "Empty.lrlibrary"));
    EXPECT_EQ(LibraryPick::validateLightroomPick(plainFile), Problem(Cause::noLightroomCatalog, "notes.lrlibrary"));
    EXPECT_EQ(LibraryPick::validateLightroomPick(pictures), Problem(Cause::notALightroomLibrary, "Pictures"));
    EXPECT_EQ(LibraryPick::validatePhotosPick(photos), std::nullopt);
    EXPECT_EQ(
        LibraryPick::validatePhotosPick(emptyPhotos), Problem(Cause::noPhotosDatabase, "Old Photos.PhotosLibrary"));
    EXPECT_EQ(LibraryPick::validatePhotosPick(pictures), Problem(Cause::notAPhotosLibrary, "Pictures"));
    EXPECT_EQ(snapshot(folder.path()), before);
}

TEST(LibraryPick, APhotosLibraryWhoseDatabaseFolderCannotBeReadSaysSo)
{
    TemporaryFolder folder;
    const fs::path photos = folder / "Photos Library.photoslibrary";
    fs::create_directories(photos / "database");
    writeFile(photos / "database" / "Photos.sqlite", "db");
    fs::permissions(photos / "database", fs::perms::none);

    // The guard lives only inside the lambda, so it is gone before the permissions are restored
    // below.
    const auto problem = [&] {
        const test::ObeyFilePermissions obey;
        return LibraryPick::validatePhotosPick(photos);
    }();

    // Restored ahead of the expectation, because a folder without permissions can keep its
    // contents from being deleted with the temporary folder.
    fs::permissions(photos / "database", fs::perms::owner_all);
    EXPECT_EQ(problem, LibraryPick::Problem(Cause::photosDatabaseUnreadable, "Photos Library.photoslibrary"));
}

} // namespace
} // namespace corvel
