/*
 * Saves date ranges through DateRangeMemory into an in-memory defaults store, then checks the
 * keys, the stored bytes and what loads back. Tests also write raw values straight into the store
 * to see how loading and pruning treat foreign content.
 */
#include "stats/DateRangeMemory.h"
#include "platform/MemoryDefaults.h"

#include <gtest/gtest.h>

namespace corvel {
namespace {

Defaults::Data bytes(std::string_view text)
{
    return Defaults::Data(text.begin(), text.end());
}

TEST(DateRangeMemory, KeysNameTheSourceOrAll)
{
    EXPECT_EQ(dateRangeKey(std::nullopt), "dateRange.all");
    EXPECT_EQ(dateRangeKey(42), "dateRange.42");
    EXPECT_EQ(dateRangeKey(-7), "dateRange.-7");
}

TEST(DateRangeMemory, SavesLoadsAndForgets)
{
    MemoryDefaults defaults;
    DateRangeMemory memory(defaults);
    const DateRange range{Month::of(2020, 1), std::nullopt};
    memory.save(range, 3);
    memory.save(DateRange{}, std::nullopt);
    EXPECT_EQ(defaults.data("dateRange.3"), bytes(R"({"first":"2020-01"})"));
    EXPECT_EQ(memory.load(3), range);
    EXPECT_EQ(memory.load(std::nullopt), DateRange{}) << "all time is stored as the empty object";
    EXPECT_EQ(memory.load(4), std::nullopt);

    // Saving nullopt removes the key, while saving an empty DateRange stores "{}". No memory and a
    // remembered "all time" thus stay distinct.
    memory.save(std::nullopt, 3);
    EXPECT_FALSE(defaults.value("dateRange.3"));
}

TEST(DateRangeMemory, UndecodableDataLoadsAsNoneAndStays)
{
    MemoryDefaults defaults;
    DateRangeMemory memory(defaults);
    // Loading must not throw on such bytes, nor delete them, as the last check shows.
    const Defaults::Data garbage{0xFF, 0x00, '{'};
    defaults.set("dateRange.1", garbage);
    defaults.set("dateRange.2", bytes(R"({"last":"2020-13"})"));
    defaults.set("dateRange.3", std::string(R"({"last":"2020-12"})"));
    EXPECT_EQ(memory.load(1), std::nullopt);
    EXPECT_EQ(memory.load(2), std::nullopt);
    EXPECT_EQ(memory.load(3), std::nullopt) << "a text is not data";
    EXPECT_EQ(defaults.data("dateRange.1"), garbage);
}

TEST(DateRangeMemory, PruneDropsOnlyNumberedSourcesNotKept)
{
    MemoryDefaults defaults;
    // The part after the dot has to parse as a number for a key to be pruned. "+4" does and is
    // dropped along with 2, while "all", "x1" and the empty rest stay.
    for (const char* key : {"dateRange.all", "dateRange.1", "dateRange.2", "dateRange.3", "dateRange.x1", "dateRange.",
             "dateRange.+4", "chartStyle.2"}) {
        defaults.set(key, bytes("{}"));
    }
    DateRangeMemory(defaults).prune({1, 3});
    EXPECT_EQ(defaults.keys(), (std::vector<std::string>{"chartStyle.2", "dateRange.", "dateRange.1", "dateRange.3",
                                   "dateRange.all", "dateRange.x1"}));
}

} // namespace
} // namespace corvel
