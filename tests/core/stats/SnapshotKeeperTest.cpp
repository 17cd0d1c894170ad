/*
 * Checks when the in-memory snapshot used for counting is made, shared and dropped. The keeper
 * hands out a light handle; the snapshot is built only when a reader that may wait asks for it,
 * and until then reads go to SQL. A new generation or a phase of live growth ends the snapshot's
 * use. Counts from a snapshot are compared with the same counts by SQL, which must agree.
 */
#include "stats/SnapshotKeeper.h"
#include "StatsStore.h"
#include "SyntheticSource.h"

#include <gtest/gtest.h>

namespace corvel {
namespace {

using test::StatsStore;

class SnapshotKeeperTest : public ::testing::Test {
protected:
    // The source name contains the seed, so different seeds in one test add separate sources and
    // their item counts add up.
    void addSynthetic(std::uint64_t seed, std::int64_t count)
    {
        SyntheticSource source(seed, count, "synthetic-" + std::to_string(seed));
        m_stats.store().importSource(source);
    }

    std::vector<GroupCount> brands(const StatisticsReader& reader)
    {
        const FilterSet photos{std::nullopt, {MediaKind::photo}, std::nullopt, std::nullopt};
        return reader.groupCounts(Dimension::brand(), Measure::itemCount(), photos);
    }

    // A reader built straight from the store has no snapshot, which makes it the reference for the
    // comparisons.
    std::vector<GroupCount> brandsBySql() { return brands(StatisticsReader(store())); }

    MediaStore& store() { return m_stats.store(); }

    StatsStore m_stats;
};

TEST_F(SnapshotKeeperTest, MakesTheSnapshotOnceOnFirstWaitingRead)
{
    addSynthetic(1, 120);
    SnapshotKeeper keeper(store());
    const CountingSnapshot first = keeper.snapshot();
    EXPECT_FALSE(first.isMade());
    EXPECT_FALSE(first.reader(store(), false).snapshot()) << "a read that may not wait counts by SQL";
    EXPECT_FALSE(first.isMade()) << "and makes nothing";

    const StatisticsReader made = first.reader(store(), true);
    // Stops the test here if there is no snapshot.
    ASSERT_TRUE(made.snapshot());
    EXPECT_TRUE(keeper.snapshot().isMade()) << "every copy of the generation's snapshot shares it";
    EXPECT_EQ(keeper.snapshot().reader(store(), false).snapshot(), made.snapshot()) << "made once";
    EXPECT_EQ(brands(made), brandsBySql());
}

TEST_F(SnapshotKeeperTest, DropsTheSnapshotOnANewGenerationOnly)
{
    addSynthetic(2, 120);
    SnapshotKeeper keeper(store());
    const StatisticsReader made = keeper.snapshot().reader(store(), true);
    // A new keeper starts at generation 0, so this call changes nothing.
    keeper.setGeneration(0);
    EXPECT_EQ(keeper.snapshot().reader(store(), true).snapshot(), made.snapshot()) << "the same generation keeps it";

    addSynthetic(3, 80);
    keeper.setGeneration(1);
    EXPECT_FALSE(keeper.snapshot().isMade());
    const StatisticsReader next = keeper.snapshot().reader(store(), true);
    // The reader made earlier still holds the old snapshot after the keeper dropped it, so both
    // counts can be compared.
    EXPECT_EQ(next.snapshot()->itemCount(), made.snapshot()->itemCount() + 80);
    EXPECT_EQ(brands(next), brandsBySql());
}

TEST_F(SnapshotKeeperTest, HasNoSnapshotWhileItemsGrowLive)
{
    addSynthetic(4, 120);
    SnapshotKeeper keeper(store());
    const StatisticsReader before = keeper.snapshot().reader(store(), true);
    keeper.setLive(true);
    // Even a reader that may wait gets no snapshot in this phase.
    EXPECT_FALSE(keeper.snapshot().reader(store(), true).snapshot()) << "growing data is read by SQL";

    addSynthetic(5, 40);
    keeper.setLive(false);
    // The generation was not changed, yet the 40 new items are counted: ending the live phase
    // leads to a fresh snapshot and does not bring back the one from before.
    const StatisticsReader after = keeper.snapshot().reader(store(), true);
    ASSERT_TRUE(after.snapshot());
    EXPECT_EQ(after.snapshot()->itemCount(), before.snapshot()->itemCount() + 40);
    EXPECT_EQ(brands(after), brandsBySql());
}

} // namespace
} // namespace corvel
