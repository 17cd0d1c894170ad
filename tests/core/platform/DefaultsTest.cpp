/*
 * Tests the settings store in its two forms, in memory and in a JSON file, through the Defaults
 * interface they share. What fillEveryType stores, expectEveryType expects, so the two must change
 * together. Most file tests put some content at the path, open a FileDefaults, which loads it or
 * moves it aside, and then look at the keys and the bytes on disk; a further FileDefaults on the
 * same path shows what was really written. Damage is graded: a bad value costs its key, a bad file
 * is moved aside whole, and a failed change keeps the old value.
 */
#include "platform/DefaultsError.h"
#include "platform/FileDefaults.h"
#include "platform/MemoryDefaults.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include <sys/stat.h>

namespace corvel {
namespace {

using test::TemporaryFolder;

// Has a zero byte and 0xFF, which never occurs in UTF-8, so data handled as plain text would not
// survive the round trip.
const Defaults::Data bookmark{0x2F, 0x00, 0xFF, 0x10};

void fillEveryType(Defaults& defaults)
{
    defaults.set("tilePhotos.enabled", false);
    defaults.set("count", std::int64_t{-42});
    defaults.set("accent", std::string("ember · orange"));
    defaults.set("lightroom.bookmark", bookmark);
    // The empty entry must come back as an entry of its own, not vanish from the list.
    defaults.set("folder.bookmarks", std::vector<Defaults::Data>{bookmark, {}, {1, 2, 3}});
}

void expectEveryType(const Defaults& defaults)
{
    // The results are optionals, so a stored false differs from an absent key, which gives
    // nullopt.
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
    // The folder Corvel does not exist yet: the store has to make it.
    const auto file = folder / "Corvel" / "defaults.json";
    {
        FileDefaults defaults(file);
        fillEveryType(defaults);
    }
    FileDefaults reopened(file);
    expectEveryType(reopened);
    EXPECT_FALSE(reopened.movedAside());

    reopened.remove("accent");
    // Read through a second instance while `reopened` is still alive: a change must be on disk
    // when the call returns, not only at destruction.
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
    // At the moment of a rename both files exist, so the new one cannot have the old one's inode
    // number.
    EXPECT_NE(before.st_ino, after.st_ino) << "the file is replaced by rename, not rewritten in place";
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST(Defaults, UnreadableFilesAreMovedAsideAndStartEmpty)
{
    // The first is no JSON; the other two are valid JSON whose root is not an object, so they have
    // no keys to offer.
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
    // 1.5 is no integer, %%% does not decode as data, c is 2^64 - 1, d is one below the smallest
    // signed 64-bit integer and g is a bare array. e is exactly the largest such integer and
    // stays.
    const std::string content = R"({"a": 1.5, "b": {"data": "%%%"}, "c": 18446744073709551615,)"
                                R"( "d": -9223372036854775809, "e": 9223372036854775807, "f": "kept", "g": [1]})";
    test::writeFile(file, content);
    FileDefaults defaults(file);
    EXPECT_FALSE(defaults.movedAside());
    EXPECT_EQ(defaults.droppedKeys(), (std::vector<std::string>{"a", "b", "c", "d", "g"}));
    EXPECT_EQ(defaults.keys(), (std::vector<std::string>{"e", "f"}));
    EXPECT_EQ(defaults.integer("e"), INT64_MAX);
    EXPECT_EQ(defaults.text("f"), "kept");
    // Loading alone does not rewrite the file, so the dropped values are still in it.
    EXPECT_EQ(test::readFile(file), content);
}

// A pipe at the file's place must not hold start-up: it is moved aside like any unreadable file.
TEST(Defaults, APipeInPlaceOfTheFileIsMovedAsideWithoutBlocking)
{
    TemporaryFolder folder;
    const auto file = folder / "defaults.json";
    // Opening a pipe to read normally waits for a writer, and none comes here: a blocking open
    // would hang the test.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    FileDefaults defaults(file);
    EXPECT_TRUE(defaults.keys().empty());
    ASSERT_TRUE(defaults.movedAside());
    defaults.set("k", true);
    EXPECT_EQ(FileDefaults(file).boolean("k"), true);
}

// Files that would cost seconds and hundreds of megabytes to build are set aside unread.
TEST(Defaults, FilesBeyondTheBoundsAreMovedAsideWhole)
{
    const std::size_t bound = FileDefaults::maximumFileSize;
    const std::size_t depth = FileDefaults::maximumDepth;
    // The second is 7 + bound + 2 bytes long, 9 too many. The last has depth arrays inside the
    // root object, which counts as a level too: depth + 1, one too deep.
    const std::string contents[] = {
        std::string(5 * 1024 * 1024, '['),
        R"({"a": ")" + std::string(bound, 'x') + R"("})",
        R"({"a": )" + std::string(100'000, '[') + std::string(100'000, ']') + "}",
        R"({"a": )" + std::string(depth, '[') + std::string(depth, ']') + "}",
    };
    for (const std::string& content : contents) {
        TemporaryFolder folder;
        const auto file = folder / "defaults.json";
        test::writeFile(file, content);
        FileDefaults defaults(file);
        EXPECT_TRUE(defaults.keys().empty());
        ASSERT_TRUE(defaults.movedAside()) << content.size();
        EXPECT_EQ(std::filesystem::file_size(*defaults.movedAside()), content.size());
        defaults.set("k", true);
        EXPECT_EQ(FileDefaults(file).boolean("k"), true);
    }
}

TEST(Defaults, FilesWithinTheBoundsAreRead)
{
    const std::size_t depth = FileDefaults::maximumDepth;
    const std::string head = R"({"k": true, "a": ")";
    // Both sit exactly on a bound: head, filler and the two closing characters add up to
    // maximumFileSize, and depth - 1 arrays plus the root object make depth levels.
    const std::string contents[] = {
        head + std::string(FileDefaults::maximumFileSize - head.size() - 2, 'x') + R"("})",
        R"({"k": true, "a": )" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}",
    };
    for (const std::string& content : contents) {
        TemporaryFolder folder;
        const auto file = folder / "defaults.json";
        test::writeFile(file, content);
        FileDefaults defaults(file);
        EXPECT_FALSE(defaults.movedAside()) << content.size();
        EXPECT_EQ(defaults.boolean("k"), true);
    }
}

// nlohmann refuses a whole text for one number beyond a double's range; here it costs its key.
TEST(Defaults, ANumberBeyondAnyRangeDropsOnlyItsKey)
{
    TemporaryFolder folder;
    const auto file = folder / "defaults.json";
    // A double ends near 1.8e308, so 2e308 is just beyond it, and f reaches 10^400 by digits
    // alone, without an exponent. e has the look of such a number but is a string, and must be
    // kept.
    const std::string content = R"({"a": 1e400, "b": {"dataArray": [-1E+400]}, "c": true, "d": 2e308,)"
                                R"( "e": "1e400", "f": 1)"
                                + std::string(400, '0') + "}";
    test::writeFile(file, content);
    FileDefaults defaults(file);
    EXPECT_FALSE(defaults.movedAside());
    EXPECT_EQ(defaults.droppedKeys(), (std::vector<std::string>{"a", "b", "d", "f"}));
    EXPECT_EQ(defaults.keys(), (std::vector<std::string>{"c", "e"}));
    EXPECT_EQ(defaults.text("e"), "1e400");
    EXPECT_EQ(test::readFile(file), content);
}

// Within one second, each unreadable file gets a name of its own: none replaces an earlier one.
TEST(Defaults, UnreadableFilesMovedAsideInOneSecondKeepEveryEarlierOne)
{
    TemporaryFolder folder;
    const auto file = folder / "defaults.json";
    const auto sameSecond = [] { return std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000)); };
    const std::string stem = file.string() + ".unreadable-1700000000";
    // The first name has no counter and the next one starts at 2, so there is no -1.
    const std::vector<std::filesystem::path> expected{stem, stem + "-2", stem + "-3"};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        test::writeFile(file, "{damaged " + std::to_string(i));
        // The constructor moves the file away, which frees the path for the next round.
        const FileDefaults defaults(file, sameSecond);
        EXPECT_EQ(defaults.movedAside(), expected[i]);
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(test::readFile(expected[i]), "{damaged " + std::to_string(i));
    }
}

// An unreadable file that cannot be moved aside stays as it was: no change is written over it.
TEST(Defaults, AnUnreadableFileThatCannotBeMovedIsNeverWrittenOver)
{
    TemporaryFolder folder;
    const auto file = folder / "defaults.json";
    const auto sameSecond = [] { return std::chrono::system_clock::time_point(std::chrono::seconds(7)); };
    test::writeFile(file.string() + ".unreadable-7", "");
    // Together with the name without a counter, 2 to 1000 make 1000 names taken; the store then
    // gives up instead of trying further ones.
    for (int taken = 2; taken <= 1000; ++taken) {
        test::writeFile(file.string() + ".unreadable-7-" + std::to_string(taken), "");
    }
    test::writeFile(file, "{damaged");
    FileDefaults defaults(file, sameSecond);
    EXPECT_FALSE(defaults.movedAside());
    EXPECT_EQ(defaults.notMovedAside(), std::make_error_code(std::errc::file_exists));
    // Storing would replace the damaged file, the only copy of its content.
    EXPECT_THROW(defaults.set("k", true), DefaultsError);
    EXPECT_EQ(test::readFile(file), "{damaged");
}

TEST(Defaults, TextsThatAreNotUtf8AreRefusedWithADefaultsError)
{
    TemporaryFolder folder;
    const auto file = folder / "defaults.json";
    FileDefaults defaults(file);
    defaults.set("k", std::string("fine"));
    // First a bad value for a key that exists, then a bad key: 0xFF is never valid, and 0xC3 opens
    // a two-byte sequence that breaks off there.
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
    // The refused 2 must not stay in memory either, where later reads would see a value that was
    // never stored.
    EXPECT_EQ(defaults.integer("k"), 1);
    EXPECT_TRUE(std::filesystem::is_directory(file / "in-the-way"));
}

TEST(Defaults, TextThatIsNotUtf8IsRefusedLikeAFailedWrite)
{
    TemporaryFolder folder;
    FileDefaults defaults(folder / "defaults.json");
    defaults.set("k", std::int64_t{1});
    // 0xE9 opens a three-byte sequence but stands alone here. A bad key is refused even when its
    // value is a boolean, with no text of its own to check.
    EXPECT_THROW(defaults.set("scanRunning./photos/caf\xe9", true), DefaultsError);
    EXPECT_THROW(defaults.set("name", std::string("caf\xe9")), DefaultsError);
    EXPECT_EQ(defaults.keys(), std::vector<std::string>{"k"});
    EXPECT_EQ(FileDefaults(folder / "defaults.json").integer("k"), 1);
}

} // namespace
} // namespace corvel
