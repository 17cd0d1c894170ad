#include "platform/DefaultsError.h"
#include "platform/FileDefaults.h"
#include "platform/MemoryDefaults.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <sys/stat.h>

namespace corvel {
namespace {

using test::TemporaryFolder;

const Defaults::Data bookmark{0x2F, 0x00, 0xFF, 0x10};

void fillEveryType(Defaults& defaults)
{
    defaults.set("tilePhotos.enabled", false);
    defaults.set("count", std::int64_t{-42});
    defaults.set("accent", std::string("ember · orange"));
    defaults.set("lightroom.bookmark", bookmark);
    defaults.set("folder.bookmarks", std::vector<Defaults::Data>{bookmark, {}, {1, 2, 3}});
}

void expectEveryType(const Defaults& defaults)
{
    EXPECT_EQ(defaults.boolean("tilePhotos.enabled"), false);
    EXPECT_EQ(defaults.integer("count"), -42);
    EXPECT_EQ(defaults.text("accent"), "ember · orange");
    EXPECT_EQ(defaults.data("lightroom.bookmark"), bookmark);
    EXPECT_EQ(defaults.dataArray("folder.bookmarks"), (std::vector<Defaults::Data>{bookmark, {}, {1, 2, 3}}));
    EXPECT_EQ(defaults.text("count"), std::nullopt) << "another type reads as absent";
    EXPECT_EQ(defaults.boolean("missing"), std::nullopt);
    EXPECT_EQ(defaults.keys(),
        (std::vector<std::string>{"accent", "count", "folder.bookmarks", "lightroom.bookmark", "tilePhotos.enabled"}));
}

TEST(Defaults, MemoryRoundTrip)
{
    MemoryDefaults defaults;
    fillEveryType(defaults);
    expectEveryType(defaults);
    defaults.remove("count");
    EXPECT_EQ(defaults.integer("count"), std::nullopt);
    defaults.removeAll();
    EXPECT_EQ(defaults.text("accent"), std::nullopt);
}

TEST(Defaults, FileRoundTripAcrossInstances)
{
    TemporaryFolder folder;
    const auto file = folder / "Corvel" / "defaults.json";
    {
        FileDefaults defaults(file);
        fillEveryType(defaults);
    }
    FileDefaults reopened(file);
    expectEveryType(reopened);
    EXPECT_FALSE(reopened.movedAside());

    reopened.remove("accent");
    EXPECT_EQ(FileDefaults(file).text("accent"), std::nullopt);
    reopened.removeAll();
    EXPECT_EQ(FileDefaults(file).integer("count"), std::nullopt);
}

TEST(Defaults, ReplaceIsAtomicAndLeavesNoTemporaryFiles)
{
    TemporaryFolder folder;
    const auto file = folder / "defaults.json";
    FileDefaults defaults(file);
    defaults.set("a", std::int64_t{1});
    struct stat before { };
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    defaults.set("a", std::int64_t{2});
    struct stat after { };
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino) << "the file is replaced by rename, not rewritten in place";
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST(Defaults, UnreadableFilesAreMovedAsideAndStartEmpty)
{
    const std::string contents[] = {"{not json", "[1, 2]", "\"text\""};
    for (const std::string& content : contents) {
        TemporaryFolder folder;
        const auto file = folder / "defaults.json";
        test::writeFile(file, content);
        FileDefaults defaults(file);
        EXPECT_EQ(defaults.value("k"), std::nullopt) << content;
        ASSERT_TRUE(defaults.movedAside()) << content;
        EXPECT_EQ(test::readFile(*defaults.movedAside()), content);
        EXPECT_FALSE(std::filesystem::exists(file));
        defaults.set("k", true);
        EXPECT_EQ(FileDefaults(file).boolean("k"), true);
    }
}

// One damaged value costs that key alone; numbers beyond 64 bits are damage, not wrapped around.
TEST(Defaults, AnUnreadableValueDropsOnlyItsKey)
{
    TemporaryFolder folder;
    const auto file = folder / "defaults.json";
    const std::string content = R"({"a": 1.5, "b": {"data": "%%%"}, "c": 18446744073709551615,)"
                                R"( "d": -9223372036854775809, "e": 9223372036854775807, "f": "kept", "g": [1]})";
    test::writeFile(file, content);
    FileDefaults defaults(file);
    EXPECT_FALSE(defaults.movedAside());
    EXPECT_EQ(defaults.droppedKeys(), (std::vector<std::string>{"a", "b", "c", "d", "g"}));
    EXPECT_EQ(defaults.keys(), (std::vector<std::string>{"e", "f"}));
    EXPECT_EQ(defaults.integer("e"), INT64_MAX);
    EXPECT_EQ(defaults.text("f"), "kept");
    EXPECT_EQ(test::readFile(file), content);
}

// A pipe at the file's place must not hold start-up: it is moved aside like any unreadable file.
TEST(Defaults, APipeInPlaceOfTheFileIsMovedAsideWithoutBlocking)
{
    TemporaryFolder folder;
    const auto file = folder / "defaults.json";
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    FileDefaults defaults(file);
    EXPECT_TRUE(defaults.keys().empty());
    ASSERT_TRUE(defaults.movedAside());
    defaults.set("k", true);
    EXPECT_EQ(FileDefaults(file).boolean("k"), true);
}

TEST(Defaults, TextsThatAreNotUtf8AreRefusedWithADefaultsError)
{
    TemporaryFolder folder;
    const auto file = folder / "defaults.json";
    FileDefaults defaults(file);
    defaults.set("k", std::string("fine"));
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"k", "bad \xff"}, {"bad \xc3", "fine"}}) {
        try {
            defaults.set(key, value);
            ADD_FAILURE() << "stored invalid UTF-8";
        } catch (const DefaultsError& error) {
            EXPECT_EQ(error.cause(), DefaultsError::Cause::invalidText);
        }
    }
    EXPECT_EQ(defaults.keys(), std::vector<std::string>{"k"});
    EXPECT_EQ(FileDefaults(file).text("k"), "fine");
}

TEST(Defaults, AFailedWriteThrowsAndKeepsTheOldValue)
{
    TemporaryFolder folder;
    const auto file = folder / "defaults.json";
    FileDefaults defaults(file);
    defaults.set("k", std::int64_t{1});
    // A folder in the file's place cannot be renamed over, whoever runs the test.
    std::filesystem::remove(file);
    std::filesystem::create_directories(file / "in-the-way");
    EXPECT_THROW(defaults.set("k", std::int64_t{2}), DefaultsError);
    EXPECT_EQ(defaults.integer("k"), 1);
    EXPECT_TRUE(std::filesystem::is_directory(file / "in-the-way"));
}

TEST(Defaults, TextThatIsNotUtf8IsRefusedLikeAFailedWrite)
{
    TemporaryFolder folder;
    FileDefaults defaults(folder / "defaults.json");
    defaults.set("k", std::int64_t{1});
    EXPECT_THROW(defaults.set("scanRunning./photos/caf\xe9", true), DefaultsError);
    EXPECT_THROW(defaults.set("name", std::string("caf\xe9")), DefaultsError);
    EXPECT_EQ(defaults.keys(), std::vector<std::string>{"k"});
    EXPECT_EQ(FileDefaults(folder / "defaults.json").integer("k"), 1);
}

} // namespace
} // namespace corvel
