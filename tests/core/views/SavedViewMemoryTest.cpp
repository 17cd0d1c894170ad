/*
 * Checks how the list of saved views is kept in the defaults store, as a JSON array in bytes under
 * one key. Loading drops single entries or fields it cannot read. A value that cannot be read as a
 * list at all is moved to a spare key, so that a later save does not destroy it. The tests use an
 * in-memory store and one whose writes can be made to fail, and look at the raw keys next to the
 * loaded list.
 */
#include "views/SavedViewMemory.h"

#include <gtest/gtest.h>

#include "platform/DefaultsError.h"
#include "platform/MemoryDefaults.h"
#include "support/FailingDefaults.h"

namespace corvel {
namespace {

using namespace std::string_literals;

Defaults::Data bytes(std::string_view text)
{
    return Defaults::Data(text.begin(), text.end());
}

using test::FailingDefaults;

TEST(SavedViewMemory, StoresSortedFlatTextsAndReadsThemBack)
{
    MemoryDefaults defaults;
    SavedViews list;
    list.views = {SavedView::make("Street/Night", "focalLengths", ChartStyle::bar, "focalRange",
                      DateRange{Month::of(2021, 3), std::nullopt}, "XF23mm"),
        SavedView::make(
            "Été", "years", std::nullopt, std::nullopt, DateRange{Month::of(0, 1), Month::of(9999, 12)}, std::nullopt)};
    // The text is compared byte for byte. Keys are in alphabetical order, fields without a value
    // are left out, the slash and the accented letters are not escaped, and years are padded to
    // four digits, so year 0 becomes "0000-01".
    SavedViewMemory(defaults).save(list);
    EXPECT_EQ(defaults.data("savedViews"),
        bytes(R"([{"chartKind":"bar","first":"2021-03","lens":"XF23mm","name":"Street/Night","split":"focalRange",)"
              R"("statistic":"focalLengths"},{"first":"0000-01","last":"9999-12","name":"Été","statistic":"years"}])"));
    // A fresh object does the loading, so the list can only come from the stored bytes.
    EXPECT_EQ(SavedViewMemory(defaults).load(), list);
}

TEST(SavedViewMemory, AnEmptyListRemovesTheKey)
{
    MemoryDefaults defaults;
    SavedViews list;
    list.views = {SavedView::make("Only", "brands", {}, {}, {}, {})};
    SavedViewMemory memory(defaults);
    memory.save(list);
    // The name is matched without regard to case, so this removes "Only" and leaves the list
    // empty.
    list.remove("only");
    memory.save(list);
    EXPECT_FALSE(defaults.value("savedViews"));
    EXPECT_TRUE(memory.load().views.empty());
}

// The title becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores, and it must be unique within the suite.
struct DecodeCase {
    const char* title;
    std::string json;
    std::vector<SavedView> views;
};

class LoadsStoredViews : public testing::TestWithParam<DecodeCase> { };

TEST_P(LoadsStoredViews, DroppingWhatDoesNotRead)
{
    MemoryDefaults defaults;
    defaults.set("savedViews", bytes(GetParam().json));
    EXPECT_EQ(SavedViewMemory(defaults).load().views, GetParam().views);
    // Entries dropped while loading stay in the stored bytes, since only a save rewrites them.
    EXPECT_EQ(defaults.data("savedViews"), bytes(GetParam().json)) << "loading writes nothing";
}

// What remains of an entry once its optional fields are dropped, which is the expected result of
// several cases below.
SavedView plain(const std::string& name, const std::string& statistic, std::optional<DateRange> range = std::nullopt)
{
    return SavedView::make(name, statistic, std::nullopt, std::nullopt, range, std::nullopt);
}

// An entry is lost when its name or statistic is missing, of the wrong type or unknown. A bad
// optional field costs only that field, except that one bad month drops the whole range, as with
// "2020-01" to "2020-13". The text "-001-12" has the same length as a valid month, so a length
// check would not catch it. A reversed range is kept as stored. Of "  A  " and "a" the first wins,
// because they match after trimming and ignoring case, and a blank name is dropped.
INSTANTIATE_TEST_SUITE_P(Cases, LoadsStoredViews,
    testing::Values(DecodeCase{"unknown_statistic", R"([{"name":"A","statistic":"apertures"},1,"x",null])", {}},
        DecodeCase{"missing_name", R"([{"statistic":"brands"},{"name":7,"statistic":"brands"}])", {}},
        DecodeCase{
            "unknown_chart_kind", R"([{"name":"A","statistic":"brands","chartKind":"Pie"}])", {plain("A", "brands")}},
        DecodeCase{"unknown_split", R"([{"name":"A","statistic":"brands","split":"year"}])", {plain("A", "brands")}},
        DecodeCase{"month_thirteen", R"([{"name":"A","statistic":"brands","first":"2020-01","last":"2020-13"}])",
            {plain("A", "brands")}},
        DecodeCase{"month_before_year_zero", R"([{"name":"A","statistic":"brands","first":"-001-12"}])",
            {plain("A", "brands")}},
        DecodeCase{
            "year_ten_thousand", R"([{"name":"A","statistic":"brands","last":"10000-01"}])", {plain("A", "brands")}},
        DecodeCase{"month_not_text", R"([{"name":"A","statistic":"brands","first":202001}])", {plain("A", "brands")}},
        DecodeCase{"reversed_range_kept", R"([{"name":"A","statistic":"brands","first":"2024-05","last":"2020-01"}])",
            {plain("A", "brands", DateRange{Month::of(2024, 5), Month::of(2020, 1)})}},
        DecodeCase{
            "lens_of_lenses_dropped", R"([{"name":"A","statistic":"lenses","lens":"XF23mm"}])", {plain("A", "lenses")}},
        DecodeCase{"names_normalised_and_deduplicated",
            R"([{"name":"  A  ","statistic":"brands"},{"name":"a","statistic":"lenses"},{"name":" ","statistic":"years"}])",
            {plain("A", "brands")}}),
    [](const auto& info) { return std::string(info.param.title); });

TEST(SavedViewMemory, LoadsTheFirstTwentyOfTwentyFive)
{
    std::string json = "[";
    for (int i = 0; i < 25; ++i) {
        // The s suffix makes the first literal a std::string. Without it the line would add two
        // character pointers, which does not compile.
        json += (i > 0 ? "," : "") + R"({"name":"V)"s + std::to_string(i) + R"(","statistic":"brands"})";
    }
    MemoryDefaults defaults;
    defaults.set("savedViews", bytes(json + "]"));
    const SavedViews list = SavedViewMemory(defaults).load();
    // Stops here on a wrong size, since calling back on an empty list is undefined.
    ASSERT_EQ(list.views.size(), 20u);
    EXPECT_EQ(list.views.back().name, "V19");
}

// Holds any kind of stored value and not just bytes, because a value of the wrong kind is
// unreadable too.
struct UnreadableCase {
    const char* title;
    Defaults::Value stored;
};

class UnreadableList : public testing::TestWithParam<UnreadableCase> { };

TEST_P(UnreadableList, IsKeptAsideAndNeverSavedOver)
{
    MemoryDefaults defaults;
    defaults.set("savedViews", GetParam().stored);
    // The first spare key is already taken, so the unreadable value must go to the one ending in
    // ".2" and leave the earlier bytes alone.
    defaults.set("savedViews.unreadable", bytes("earlier"));
    SavedViewMemory memory(defaults);
    // Capturing has to start before the load, which writes the warning naming the spare key.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(memory.load().views.empty());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("savedViews.unreadable.2"), std::string::npos);
    EXPECT_EQ(defaults.value("savedViews.unreadable.2"), GetParam().stored);
    EXPECT_EQ(defaults.data("savedViews.unreadable"), bytes("earlier"));
    // The main key is cleared after the move, which leaves it free for the save that follows.
    EXPECT_FALSE(defaults.value("savedViews"));

    SavedViews list;
    list.views = {plain("New", "brands")};
    memory.save(list);
    EXPECT_EQ(defaults.value("savedViews.unreadable.2"), GetParam().stored);
    EXPECT_EQ(memory.load(), list);
}

// The cases fail at different stages: cut-off JSON, a byte that is not UTF-8 inside otherwise
// complete JSON, and valid JSON that is not an array. The last two have the wrong kind of value.
// The text case would be a readable list if it were stored as bytes.
INSTANTIATE_TEST_SUITE_P(Cases, UnreadableList,
    testing::Values(UnreadableCase{"not_json", bytes("[{\"name\":")}, UnreadableCase{"not_utf8", bytes("[\"\xff\"]")},
        UnreadableCase{"not_an_array", bytes(R"({"name":"A","statistic":"brands"})")},
        UnreadableCase{"text_not_data", std::string(R"([{"name":"A","statistic":"brands"}])")},
        UnreadableCase{"number", std::int64_t{3}}),
    [](const auto& info) { return std::string(info.param.title); });

TEST(SavedViewMemory, UnreadableBytesThatCannotBeMovedStayAndSavingThrows)
{
    FailingDefaults defaults;
    // Writes are allowed only while the bad bytes are put in place. After that neither the move to
    // the spare key nor a save can succeed.
    defaults.failing = false;
    defaults.set("savedViews", bytes("not json"));
    defaults.failing = true;
    SavedViewMemory memory(defaults);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(memory.load().views.empty());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("nothing is saved over them"), std::string::npos);
    SavedViews list;
    list.views = {plain("New", "brands")};
    // Since the old bytes could not be moved, saving has to fail too, or it would replace the only
    // copy.
    EXPECT_THROW(memory.save(list), DefaultsError);
    EXPECT_EQ(defaults.data("savedViews"), bytes("not json"));
    defaults.failing = false;
    // Even an empty list, which otherwise just removes the key, must first move the old bytes to
    // the spare key.
    memory.save(SavedViews{});
    EXPECT_EQ(defaults.data("savedViews.unreadable"), bytes("not json"))
        << "once writes work, the bytes go aside before the list is written";
}

TEST(SavedViewMemory, AFailedWriteThrowsAndLeavesTheStoredList)
{
    FailingDefaults defaults;
    defaults.failing = false;
    SavedViews list;
    list.views = {plain("Kept", "brands")};
    SavedViewMemory memory(defaults);
    memory.save(list);
    defaults.failing = true;
    SavedViews changed = list;
    changed.save(plain("", "lenses"), "Added");
    EXPECT_THROW(memory.save(changed), DefaultsError);
    // An empty list removes the key instead of writing it, and that path must report the failure
    // as well.
    EXPECT_THROW(memory.save(SavedViews{}), DefaultsError);
    // Writes still fail at this point, so loading has to manage without one.
    EXPECT_EQ(memory.load(), list);
}

} // namespace
} // namespace corvel
