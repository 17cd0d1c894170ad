#include "tiles/LightroomPreviews.h"

#include "support/LightroomPackage.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace corvel {
namespace {

namespace fs = std::filesystem;
using test::CatalogFixture;
using test::TemporaryFolder;
using test::writeFile;

struct Rendition {
    std::string assetId; // stored as text, as the index may hold it
    double longSide;
    std::string storedPath;
};

// A library package with one account folder, a catalogue of documents A1, A2, … (local ids 1, 2,
// …) and a preview index; preview files are made by the test where it wants them.
class PreviewLibrary {
public:
    explicit PreviewLibrary(const fs::path& parent, int documents = 3)
        : m_account(parent / "Lib.lrlibrary" / test::accountName(1))
    {
        fs::create_directories(m_account);
        CatalogFixture catalog(m_account / LightroomLibrary::catalogFileName);
        for (int i = 1; i <= documents; ++i) {
            test::CatalogDoc doc;
            doc.fullDocId = "A" + std::to_string(i);
            catalog.add(doc);
        }
    }

    void index(const std::vector<Rendition>& renditions)
    {
        SQLite::Database db((m_account / "previews.db").string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE IF NOT EXISTS RenditionPath (localAssetId, longSide, path TEXT)");
        for (const Rendition& r : renditions) {
            SQLite::Statement insert(db, "INSERT INTO RenditionPath VALUES (?, ?, ?)");
            insert.bind(1, r.assetId);
            insert.bind(2, r.longSide);
            insert.bind(3, r.storedPath);
            insert.exec();
        }
    }

    // A preview file under the account folder, and the path an older copy of the library stored
    // for it.
    std::string preview(const std::string& relative)
    {
        fs::create_directories((m_account / relative).parent_path());
        writeFile(m_account / relative, "jpeg");
        return storedPath(relative);
    }

    std::string storedPath(const std::string& relative) const
    {
        return "/Volumes/Old/Lib.lrlibrary/" + m_account.filename().string() + "/" + relative;
    }

    const fs::path& account() const { return m_account; }

private:
    fs::path m_account;
};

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
    for (const auto& [asset, sides] : std::vector<std::pair<std::string, std::vector<int>>>{
             {"1", {240, 1024, 640, 2048}}, {"2", {120, 240}}, {"3", {480, 1024}}, {"4", {640}}}) {
        for (int side : sides) {
            renditions.push_back({asset, static_cast<double>(side),
                library.preview("previews/" + asset + "/" + std::to_string(side) + ".jpg")});
        }
    }
    library.index(renditions);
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
    fs::create_symlink(folder / "private.jpg", library.account() / "previews" / "640.jpg");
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
    EXPECT_TRUE(previews.readPreviews({}).empty());
    EXPECT_TRUE(previews.readPreviews({"Z1", "Z2"}).empty());

    writeFile(library.account() / "previews.db", "not a database");
    EXPECT_TRUE(previews.readPreviews({"A1"}).empty());
    fs::remove(library.account() / "previews.db");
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
