/*
 * Pins down the rules of a cache that files a value under a source id and stamps it with a
 * generation. Cases mostly start from three entries of one generation, make a call and then look
 * into entries, because a lookup can itself remove things. A stale entry, a dropping read and
 * keepOnly each clear a different part of the cache.
 */
#include "stats/StatisticsCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace corvel {
namespace {

using Cache = StatisticsCache<std::string>;
// An empty id is a key of its own, so the total sits beside the values of single sources.
constexpr std::optional<std::int64_t> allSources;

Cache filled(int generation)
{
    Cache cache;
    cache.store("one", 1, generation);
    cache.store("two", 2, generation);
    cache.store("all", allSources, generation);
    return cache;
}

TEST(StatisticsCache, FindsAValueOfTheSameGeneration)
{
    Cache cache = filled(3);
    EXPECT_EQ(cache.value(1, 3, false), "one");
    EXPECT_EQ(cache.value(allSources, 3, false), "all");
    EXPECT_EQ(cache.value(7, 3, false), std::nullopt);
    EXPECT_EQ(cache.entries.size(), 3U);
}

TEST(StatisticsCache, OneStaleEntryEmptiesTheWholeCache)
{
    Cache cache = filled(3);
    cache.entries.insert_or_assign(2, Cache::Entry{"old", 2});
    // Key 1 still carries generation 3; the entry for key 2, at generation 2, is enough to make
    // this lookup miss.
    EXPECT_EQ(cache.value(1, 3, false), std::nullopt);
    EXPECT_TRUE(cache.isEmpty());
}

TEST(StatisticsCache, DroppingRemovesOnlyThatKey)
{
    Cache cache = filled(3);
    EXPECT_EQ(cache.value(1, 3, true), std::nullopt);
    EXPECT_EQ(cache.entries.count(1), 0U);
    EXPECT_EQ(cache.value(2, 3, false), "two");
    EXPECT_EQ(cache.value(allSources, 3, false), "all");
}

TEST(StatisticsCache, KeepOnlyKeepsTheSelectionOnScreenRestamped)
{
    Cache cache = filled(3);
    // The outer optional says whether anything is selected, the inner one which source; here the
    // outer holds an empty inner.
    cache.keepOnly(std::optional<std::optional<std::int64_t>>(allSources), 4);
    ASSERT_EQ(cache.entries.size(), 1U);
    EXPECT_EQ(cache.value(allSources, 4, false), "all");

    cache = filled(3);
    cache.keepOnly(std::optional<std::int64_t>(2), 4);
    EXPECT_EQ(cache.value(2, 4, false), "two");
    EXPECT_EQ(cache.entries.size(), 1U);

    // First no selection at all, then source 9, which was never stored.
    for (const std::optional<std::optional<std::int64_t>>& key :
        {std::optional<std::optional<std::int64_t>>(), std::optional<std::optional<std::int64_t>>(9)}) {
        cache = filled(3);
        cache.keepOnly(key, 4);
        EXPECT_TRUE(cache.isEmpty());
    }
}

TEST(StatisticsCache, HoldsSharedModelsAndEmpties)
{
    StatisticsCache<std::shared_ptr<int>> cache;
    cache.store(std::make_shared<int>(5), 1, 0);
    EXPECT_EQ(**cache.value(1, 0, false), 5);
    cache.removeAll();
    EXPECT_TRUE(cache.isEmpty());
}

} // namespace
} // namespace corvel
