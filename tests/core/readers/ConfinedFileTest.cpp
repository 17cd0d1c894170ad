/*
 * Checks that files are opened only when they are regular files below a chosen folder, and that
 * reading them keeps to a size limit. The first test lays out links, a pipe and a folder beside
 * plain files, opens each relative path against one folder descriptor, and compares the problem
 * reported and the content read. The second covers the limit at, below and without any bytes.
 */
#include "readers/ConfinedFile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <sys/stat.h>

#include "support/TemporaryFolder.h"

namespace corvel {
namespace {

namespace fs = std::filesystem;
using Problem = ConfinedFile::Problem;

// An empty optional means that nothing could be read, which keeps a refused file apart from an
// empty one. It is also called on files that did not open, where it must give no content.
std::optional<std::string> contentOf(const ConfinedFile& file)
{
    const auto bytes = file.readAll(1 << 20);
    return bytes ? std::optional<std::string>(std::string(bytes->begin(), bytes->end())) : std::nullopt;
}

// A folder "root/chosen" to confine opens to, and beside it "root/outside", whose sentinel must
// never be read through any of the paths below.
TEST(ConfinedFile, OpensOnlyRegularFilesBelowTheFolder)
{
    test::TemporaryFolder root;
    const fs::path chosen = root / "chosen";
    const fs::path outside = root / "outside";
    fs::create_directories(chosen / "sub");
    fs::create_directories(outside);
    test::writeFile(outside / "secret.jpg", "SENTINEL");
    test::writeFile(chosen / "a.jpg", "a");
    test::writeFile(chosen / "sub" / "b.jpg", "b");
    fs::create_directory_symlink(outside, chosen / "out");
    // This link stays below the folder, so a path through it must still open: links on the way are
    // judged by where they lead.
    fs::create_directory_symlink("sub", chosen / "inside");
    fs::create_symlink(outside / "secret.jpg", chosen / "final-out.jpg");
    fs::create_symlink("a.jpg", chosen / "final-in.jpg");
    fs::create_directory_symlink("../outside", chosen / "relative-out");
    // Nothing ever writes to this pipe, so an ordinary blocking open for reading would hang the
    // test.
    ASSERT_EQ(::mkfifo((chosen / "pipe.jpg").c_str(), 0600), 0);

    struct Case {
        const char* relative;
        std::optional<std::string> content;
        std::optional<Problem> problem;
    };
    // A link as the last part is refused even when it points to a file inside, as "final-in.jpg"
    // does, and reports the same problem as one that leads out. A path that goes on below a plain
    // file, "a.jpg/b.jpg", counts as missing.
    const Case cases[] = {
        {"a.jpg", "a", std::nullopt},
        {"sub/b.jpg", "b", std::nullopt},
        {"inside/b.jpg", "b", std::nullopt},
        {"out/secret.jpg", std::nullopt, Problem::leadsOutside},
        {"relative-out/secret.jpg", std::nullopt, Problem::leadsOutside},
        {"../outside/secret.jpg", std::nullopt, Problem::leadsOutside},
        {"final-out.jpg", std::nullopt, Problem::leadsOutside},
        {"final-in.jpg", std::nullopt, Problem::leadsOutside},
        {"pipe.jpg", std::nullopt, Problem::notAFile},
        {"sub", std::nullopt, Problem::notAFile},
        {"missing.jpg", std::nullopt, Problem::missing},
        {"a.jpg/b.jpg", std::nullopt, Problem::missing},
    };
    const FileDescriptor folder = ConfinedFile::openFolder(chosen);
    ASSERT_TRUE(folder.isOpen());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relative);
        const ConfinedFile file = ConfinedFile::open(folder.get(), c.relative);
        EXPECT_EQ(file.isOpen(), !c.problem);
        EXPECT_EQ(file.problem(), c.problem);
        EXPECT_EQ(contentOf(file), c.content);
    }
    // An absolute path is refused too, although the folder's descriptor is given.
    EXPECT_EQ(ConfinedFile::open(folder.get(), outside / "secret.jpg").problem(), Problem::leadsOutside);
    EXPECT_EQ(ConfinedFile::openPath(chosen / "final-out.jpg").problem(), Problem::leadsOutside);
    EXPECT_EQ(contentOf(ConfinedFile::openPath(chosen / "a.jpg")), "a");
}

TEST(ConfinedFile, ReadsWholeFilesUpToALimit)
{
    test::TemporaryFolder folder;
    test::writeFile(folder / "four.bin", "1234");
    test::writeFile(folder / "empty.bin", "");
    const ConfinedFile four = ConfinedFile::openPath(folder / "four.bin");
    ASSERT_TRUE(four.isOpen());
    EXPECT_EQ(four.size(), 4);
    EXPECT_EQ(four.readAll(4)->size(), 4u);
    // The limit is inclusive, and a file over it gives nothing instead of its first 3 bytes.
    EXPECT_FALSE(four.readAll(3));
    // An empty file fits a limit of zero and reads as an empty vector, not as a failure.
    EXPECT_EQ(ConfinedFile::openPath(folder / "empty.bin").readAll(0), std::vector<std::uint8_t>{});
}

} // namespace
} // namespace corvel
