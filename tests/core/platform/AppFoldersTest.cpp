/*
 * Checks how folder paths are worked out from environment variables and how folders are made on
 * disk. The path tests go through foldersFor, which offers a map in place of the real environment,
 * so the machine's own variables have no part in the result. The folder tests work below a
 * TemporaryFolder and look at the real file system afterwards.
 */
#include "platform/AppFolders.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>

namespace corvel {
namespace {

AppFolders foldersFor(const std::map<std::string, std::string>& variables)
{
    return AppFolders::fromEnvironment([&](const char* name) -> std::optional<std::string> {
        const auto found = variables.find(name);
        return found == variables.end() ? std::nullopt : std::optional<std::string>(found->second);
    });
}

TEST(AppFolders, FollowTheXdgVariables)
{
    const AppFolders set = foldersFor({{"HOME", "/home/ana"}, {"XDG_DATA_HOME", "/d"}, {"XDG_CACHE_HOME", "/c"},
        {"XDG_CONFIG_HOME", "/f"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}});
    EXPECT_EQ(set.storeFile(), "/d/Corvel/library.sqlite");
    EXPECT_EQ(set.storeLockFile(), "/d/Corvel/library.sqlite.lock");
    EXPECT_EQ(set.tilePhotosFolder(), "/c/Corvel/Tile Photos");
    EXPECT_EQ(set.defaultsFile(), "/f/Corvel/defaults.json");
    EXPECT_EQ(set.temporary, "/run/user/1000/Corvel");

    // A relative XDG path counts as unset, like a missing one: data falls back to ~/.local/share,
    // not to relative/ignored. Without XDG_RUNTIME_DIR the temporary folder goes below the cache.
    const AppFolders fallback = foldersFor({{"HOME", "/home/ana"}, {"XDG_DATA_HOME", "relative/ignored"}});
    EXPECT_EQ(fallback.data, "/home/ana/.local/share/Corvel");
    EXPECT_EQ(fallback.cache, "/home/ana/.cache/Corvel");
    EXPECT_EQ(fallback.config, "/home/ana/.config/Corvel");
    EXPECT_EQ(fallback.temporary, "/home/ana/.cache/Corvel/tmp");
}

TEST(AppFolders, PrivateFolderIsOwnerOnly)
{
    test::TemporaryFolder root;
    const auto folder = root / "a" / "Corvel";
    ensurePrivateFolder(folder);
    struct stat info { };
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // The mask drops the file type, which st_mode holds too, and leaves the nine permission bits.
    EXPECT_EQ(info.st_mode & 0777, 0700U);

    std::filesystem::permissions(folder, std::filesystem::perms::all);
    ensurePrivateFolder(folder);
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700U) << "a widened folder is narrowed again";
}

TEST(AppFolders, AFolderThatCannotBeCreatedNamesPathAndReason)
{
    test::TemporaryFolder root;
    // A plain file as the parent makes creation fail whatever the user's rights, root's included.
    test::writeFile(root / "blocker", "x");
    const auto folder = root / "blocker" / "Corvel";
    try {
        ensureFolder(folder);
        FAIL() << "created";
    } catch (const FolderError& error) {
        EXPECT_EQ(error.path(), folder);
        EXPECT_FALSE(error.reason().empty());
        EXPECT_NE(std::string(error.what()).find(folder.string()), std::string::npos);
    }
}

} // namespace
} // namespace corvel
