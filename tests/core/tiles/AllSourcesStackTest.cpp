/*
 * Checks, from photo counts alone, which stacks and photos are picked.
 */
#include "tiles/AllSourcesStack.h"

#include <gtest/gtest.h>

namespace corvel {
namespace {

using AllSourcesStack::Pick;

TEST(AllSourcesStack, TakesAShiftedPhotoFromEachOfTheFirstThreeStacksWithPhotos)
{
    struct Case {
        std::vector<std::size_t> counts;
        std::vector<Pick> picks;
    };
    // A pick is a stack's index and a photo's index. The nth pick takes photo n modulo the count:
    // three stacks of 3 give 1, 2, 0.
    const std::vector<Case> cases{
        {{}, {}},
        {{0, 0}, {}},
        {{3}, {{0, 1}}},
        {{1}, {{0, 0}}},
        {{2, 3}, {{0, 1}, {1, 2}}},
        {{3, 3, 3}, {{0, 1}, {1, 2}, {2, 0}}},
        {{3, 3, 3, 3}, {{0, 1}, {1, 2}, {2, 0}}},
        {{0, 2, 0, 3, 2}, {{1, 1}, {3, 2}, {4, 1}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AllSourcesStack::picks(c.counts), c.picks) << ::testing::PrintToString(c.counts);
    }
}

} // namespace
} // namespace corvel
