/*
 * Checks the fraction of an import that is done and the equality and hash of its progress. The
 * fraction is capped at 1, so 12 of 10 gives 1.0, and is absent when the total is missing, zero or
 * negative.
 */
#include "store/ImportProgress.h"

#include <gtest/gtest.h>

namespace corvel {
namespace {

TEST(ImportProgress, Fraction)
{
    struct Case {
        ImportProgress progress;
        std::optional<double> fraction;
    };
    const Case cases[] = {
        {{8, 10}, 0.8},
        {{12, 10}, 1.0},
        {{0, 0}, std::nullopt},
        {{3, -5}, std::nullopt},
        {{3, std::nullopt}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.progress.fraction(), c.fraction) << c.progress.itemsRead;
    }
}

TEST(ImportProgress, NoTotalDiffersFromATotalOfZero)
{
    const ImportProgress none{5, std::nullopt};
    const ImportProgress zero{5, 0};
    EXPECT_NE(none, zero);
    EXPECT_NE(none.hashValue(), zero.hashValue());
    EXPECT_EQ(zero.hashValue(), (ImportProgress{5, 0}).hashValue());
}

} // namespace
} // namespace corvel
