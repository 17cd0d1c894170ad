/*
 * Checks the store that keeps tile photos on disk, with one folder per source id under a root and
 * the images in it named 1.jpg, 2.jpg and so on. A save replaces the whole set of a source, and a
 * failed save leaves the old set in place. Listing, removing and pruning work on the same folders,
 * and the tests compare the results with what is really on disk.
 */
#include "tiles/TilePhotoFiles.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

namespace corvel {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TemporaryFolder;
using test::writeFile;

TilePhotoFiles::Thumbnail bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

std::vector<std::string> namesOf(const std::vector<fs::path>& paths)
{
    std::vector<std::string> names;
    for (const fs::path& path : paths) {
        names.push_back(path.filename().string());
    }
    return names;
}

// Lists hidden entries and folders too, so a staging folder left behind would show up. A set is
// used because directory_iterator gives no fixed order.
std::set<std::string> entriesOf(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(TilePhotoFiles, MissingFoldersListNothing)
{
    TemporaryFolder folder;
    const TilePhotoFiles files(folder / "Tile Photos");
    EXPECT_TRUE(files.urls(7).empty());
    EXPECT_TRUE(files.savedSourceIds().empty());
    EXPECT_TRUE(files.isEmpty());
    // With no root folder these calls have nothing to do, and an exception from one of them would
    // fail the test.
    files.remove(7);
    files.removeAll();
    files.prune({});
}

TEST(TilePhotoFiles, ListsJpegsInStackOrder)
{
    TemporaryFolder folder;
    const TilePhotoFiles files(folder.path());
    fs::create_directories(folder / "7");
    // Numbers sort by value, so 10 comes after 2. The text file and the upper-case extension are
    // left out. On a file system that ignores case, 1.JPG writes into the existing 1.jpg, and the
    // expected list still holds.
    for (const char* name : {"10.jpg", "2.jpg", "1.jpg", "notes.txt", "1.JPG", "cover.jpg", "-3.jpg"}) {
        writeFile(folder / "7" / name, "x");
    }
    EXPECT_EQ(namesOf(files.urls(7)), (std::vector<std::string>{"-3.jpg", "cover.jpg", "1.jpg", "2.jpg", "10.jpg"}));
    EXPECT_EQ(files.urls(7).front().parent_path(), folder / "7");
}

TEST(TilePhotoFiles, SourceFoldersAreCanonicalDecimalNames)
{
    TemporaryFolder folder;
    const TilePhotoFiles files(folder.path());
    // "+5" and "012" could be parsed as numbers but are not how those numbers are written, and the
    // row of nines does not fit into 64 bits. The ids come back in numeric order, 7 before 12.
    for (const char* name : {"12", "7", ".incoming-7-0F4A", "+5", "012", "99999999999999999999", "x1"}) {
        fs::create_directories(folder / name);
    }
    writeFile(folder / ".DS_Store", "");
    EXPECT_EQ(files.savedSourceIds(), (std::vector<std::int64_t>{7, 12}));

    // Pruning also clears the entries that are not source folders, and the kept id 5, which has no
    // folder, does not get one.
    files.prune({12, 5});
    EXPECT_EQ(entriesOf(folder.path()), (std::set<std::string>{"12"}));
}

TEST(TilePhotoFiles, SaveReplacesTheWholeSet)
{
    TemporaryFolder folder;
    const TilePhotoFiles files(folder / "Tile Photos");
    files.save({bytes("old1"), bytes("old2")}, 7);
    // The second set is longer than the first, and the root must then hold nothing but the folder
    // 7.
    files.save({bytes("a"), bytes("b"), bytes("c")}, 7);

    EXPECT_EQ(entriesOf(files.root()), (std::set<std::string>{"7"}));
    EXPECT_EQ(namesOf(files.urls(7)), (std::vector<std::string>{"1.jpg", "2.jpg", "3.jpg"}));
    EXPECT_EQ(readFile(files.root() / "7" / "1.jpg"), "a");
    EXPECT_EQ(readFile(files.root() / "7" / "3.jpg"), "c");
    EXPECT_EQ(files.savedSourceIds(), std::vector<std::int64_t>{7});

    files.remove(7);
    EXPECT_TRUE(files.isEmpty());
    files.removeAll();
    EXPECT_FALSE(fs::exists(files.root()));
    // The root is gone at this point, so saving has to create it again.
    files.save({bytes("again")}, 3);
    EXPECT_EQ(files.savedSourceIds(), std::vector<std::int64_t>{3});
}

// The file-size limit makes the second write fail with EFBIG, like a full disk would.
TEST(TilePhotoFiles, FailedWriteKeepsTheOldSet)
{
    TemporaryFolder folder;
    const TilePhotoFiles files(folder.path());
    files.save({bytes("old1"), bytes("old2")}, 7);

    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    // SIGXFSZ ends the process by default. It must be ignored before the limit is set, so that the
    // write returns an error instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // Only the soft limit is lowered, which lets the process raise it again afterwards. The first
    // image has 3 bytes and fits, the second has 1000 and does not.
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // Checked only after the limit is lifted, because the limit applies to every file the process
    // writes.
    bool threw = false;
    try {
        files.save({bytes("new"), bytes(std::string(1000, 'x'))}, 7);
    } catch (const fs::filesystem_error& error) {
        threw = error.code() == std::errc::file_too_large;
    }
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(threw);
    EXPECT_EQ(entriesOf(folder.path()), (std::set<std::string>{"7"})) << "no staging folder is left";
    EXPECT_EQ(readFile(folder / "7" / "1.jpg"), "old1");
    EXPECT_EQ(readFile(folder / "7" / "2.jpg"), "old2");
}

} // namespace
} // namespace corvel
