/*
 * Runs the search for preview files against small photo libraries built in temporary folders. A
 * test indexes renditions as asset, side length and stored path, then passes the account folder
 * and a work folder to LightroomPreviews. Its readPreviews takes asset ids and answers with a map
 * from id to file, which leaves out ids that have no usable preview. The work folder holds copies
 * of the index while it is read, so the library itself stays unchanged.
 */
#include "tiles/LightroomPreviews.h"

#include "support/LightroomPackage.h"
#include "support/PreviewLibrary.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace corvel {
namespace {

namespace fs = std::filesystem;
using test::PreviewLibrary;
using test::Rendition;
using test::TemporaryFolder;
using test::writeFile;

// Makes the expectations independent of where the temporary folder lies. The account folder must
// exist, since fs::canonical throws for a missing path.
std::map<std::string, std::string> relativeOf(
    const std::unordered_map<std::string, fs::path>& previews, const fs::path& account)
{
    std::map<std::string, std::string> result;
    for (const auto& [id, file] : previews) {
        result[id] = fs::relative(file, fs::canonical(account)).string();
    }
    return result;
}

TEST(LightroomPreviews, EachAssetGetsItsSmallestPreviewOfAtLeastTheTargetElseItsLargest)
{
    TemporaryFolder folder;
    PreviewLibrary library(folder.path(), 4);
    std::vector<Rendition> renditions;
    // Asset 1 lists its sides out of order, so taking the first or last row would fail. Its answer
    // of 640 and asset 3's answer of 480 put the target above 240 and at most at 480. Asset 2 has
    // nothing that large and falls back to 240. Asset 4 is indexed but not asked for, A9 is asked
    // for but not indexed, and neither may appear in the result.
    for (const auto& [asset, sides] : std::vector<std::pair<std::string, std::vector<int>>>{
             {"1", {240, 1024, 640, 2048}}, {"2", {120, 240}}, {"3", {480, 1024}}, {"4", {640}}}) {
        for (int side : sides) {
            renditions.push_back({asset, static_cast<double>(side),
                library.preview("previews/" + asset + "/" + std::to_string(side) + ".jpg")});
        }
    }
    library.index(renditions);
    // Taken after indexing, so a later difference can only come from reading.
    const auto before = test::snapshot(folder / "Lib.lrlibrary");

    const LightroomPreviews previews(library.account(), folder / "work");
    EXPECT_EQ(relativeOf(previews.readPreviews({"A1", "A2", "A3", "A9"}), library.account()),
        (std::map<std::string, std::string>{
            {"A1", "previews/1/640.jpg"}, {"A2", "previews/2/240.jpg"}, {"A3", "previews/3/480.jpg"}}));
    EXPECT_EQ(test::snapshot(folder.path() / "Lib.lrlibrary"), before);
    EXPECT_TRUE(fs::is_empty(folder / "work")) << "the private copies are removed";
}

TEST(LightroomPreviews, StoredPathsResolveOnlyInsideTheAccountFolder)
{
    struct Case {
        const char* stored;
        std::optional<std::string> rest;
    };
    // The part after the last folder named A counts, as the second case shows with two of them. A
    // path without that folder, or with nothing after it, gives no rest. A ".." is refused as a
    // whole path component, while "x..y" is an ordinary name.
    for (const Case& c : std::vector<Case>{
             {"/Volumes/Old/Lib.lrlibrary/A/previews/a/b.jpg", "previews/a/b.jpg"},
             {"/x/A/old/A/previews/b.jpg", "previews/b.jpg"},
             {"/Volumes/Old/Lib.lrlibrary/B/previews/b.jpg", std::nullopt},
             {"/Volumes/Old/Lib.lrlibrary/A/", std::nullopt},
             {"/Volumes/Old/Lib.lrlibrary/A/previews/../../secret.jpg", std::nullopt},
             {"/Volumes/Old/Lib.lrlibrary/A/..", std::nullopt},
             {"/Volumes/Old/Lib.lrlibrary/A/previews/x..y/b.jpg", "previews/x..y/b.jpg"},
         }) {
        EXPECT_EQ(LightroomPreviews::renditionRest(c.stored, "A"), c.rest) << c.stored;
    }
}

TEST(LightroomPreviews, APreviewThatLinksOutsideOrIsMissingIsPassedOver)
{
    TemporaryFolder folder;
    PreviewLibrary library(folder.path());
    writeFile(folder / "private.jpg", "not the library's");
    fs::create_directories(library.account() / "previews");
    // The link lies inside the account folder but its target does not, so checking the path's text
    // alone would accept it.
    fs::create_symlink(folder / "private.jpg", library.account() / "previews" / "640.jpg");
    // For asset 1 the 640 rendition would be the first choice, so getting 1024 shows that a
    // refused file leads to the next one. Asset 2 has no other rendition and drops out of the map.
    library.index({
        {"1", 640, library.storedPath("previews/640.jpg")},
        {"1", 1024, library.preview("previews/1024.jpg")},
        {"2", 640, library.storedPath("previews/missing.jpg")},
    });
    const LightroomPreviews previews(library.account(), folder / "work");
    EXPECT_EQ(relativeOf(previews.readPreviews({"A1", "A2"}), library.account()),
        (std::map<std::string, std::string>{{"A1", "previews/1024.jpg"}}));
}

TEST(LightroomPreviews, ALibraryWithoutUsablePreviewsGivesNone)
{
    TemporaryFolder folder;
    PreviewLibrary library(folder.path());
    const LightroomPreviews previews(library.account(), folder / "work");
    EXPECT_TRUE(previews.readPreviews({"A1"}).empty());
    EXPECT_FALSE(fs::exists(folder / "work")) << "no database is copied without a preview index";

    library.index({{"1", 640, library.preview("previews/640.jpg")}});
    // The index is readable from here on, so these two empty answers come from the ids alone.
    EXPECT_TRUE(previews.readPreviews({}).empty());
    EXPECT_TRUE(previews.readPreviews({"Z1", "Z2"}).empty());

    // A damaged index must give an empty map and not an exception.
    writeFile(library.account() / "previews.db", "not a database");
    EXPECT_TRUE(previews.readPreviews({"A1"}).empty());
    // The text file has to go first, as SQLite would open it and then fail on the CREATE
    // statement.
    fs::remove(library.account() / "previews.db");
    // A real database whose table lacks the columns for a lookup. The temporary connection closes
    // at the end of the statement, before the index is read.
    SQLite::Database((library.account() / "previews.db").string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE)
        .exec("CREATE TABLE RenditionPath (id INTEGER)");
    EXPECT_TRUE(previews.readPreviews({"A1"}).empty());
}

TEST(LightroomPreviews, AnIndexThatKeepsChangingWhileCopiedGivesNoPreview)
{
    TemporaryFolder folder;
    PreviewLibrary library(folder.path());
    library.index({{"1", 640, library.preview("previews/640.jpg")}});
    const fs::path index = library.account() / "previews.db";
    // The third argument replaces the copying step. Whenever the index itself is copied, one byte
    // is appended to the source right after, so the source no longer matches the copy just made.
    // Other files are copied without a change.
    const LightroomPreviews previews(library.account(), folder / "work", [&](const fs::path& from, const fs::path& to) {
        fs::copy_file(from, to);
        if (from == index) {
            // Lightroom writes while the copy is made.
            std::ofstream(index, std::ios::app) << 'x';
        }
    });
    EXPECT_TRUE(previews.readPreviews({"A1"}).empty());
}

} // namespace
} // namespace corvel
