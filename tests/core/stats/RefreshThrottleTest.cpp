/*
 * Checks the rule that limits how often a refresh runs. A request runs at once, is delayed until
 * the interval since the last refresh is over, or is dropped because a delayed one is already
 * waiting. The caller passes in every time, so the tests need no real clock and no sleeping.
 */
#include "stats/RefreshThrottle.h"

#include <gtest/gtest.h>

namespace corvel {
namespace {

using namespace std::chrono_literals;
using Decision = RefreshThrottle::Decision;

const RefreshThrottle::Instant start = RefreshThrottle::Instant{} + 1h;

TEST(RefreshThrottle, RequestsCloserThanTheIntervalGiveOneDelayedRefresh)
{
    RefreshThrottle throttle(100ms);
    EXPECT_EQ(throttle.decide(start), Decision::now());
    EXPECT_EQ(throttle.lastRefresh, start);
    // The delay is what is left of the interval: 100 − 30 = 70 ms.
    EXPECT_EQ(throttle.decide(start + 30ms), Decision::after(70ms));
    EXPECT_TRUE(throttle.isScheduled);
    EXPECT_EQ(throttle.decide(start + 60ms), Decision::alreadyScheduled());
    // The interval is long over, but the waiting refresh still covers this request until it is
    // reported as run.
    EXPECT_EQ(throttle.decide(start + 500ms), Decision::alreadyScheduled());

    // The delayed refresh runs and counts as the last one.
    throttle.didRefresh(start + 100ms);
    EXPECT_FALSE(throttle.isScheduled);
    // Measured from the refresh at 100 ms, not from the first one: 100 − 50 = 50 ms remain.
    EXPECT_EQ(throttle.decide(start + 150ms), Decision::after(50ms));
    // Firing clears the waiting state and records the time itself, so no didRefresh call has to
    // follow.
    EXPECT_EQ(throttle.fireScheduled(start + 200ms), Decision::now());
    EXPECT_FALSE(throttle.isScheduled);
    EXPECT_EQ(throttle.lastRefresh, start + 200ms);
}

TEST(RefreshThrottle, ARequestExactlyOneIntervalLaterRunsNow)
{
    RefreshThrottle throttle(2s);
    EXPECT_EQ(throttle.decide(start), Decision::now());
    EXPECT_EQ(throttle.decide(start + 2s), Decision::now());
    EXPECT_EQ(throttle.lastRefresh, start + 2s);
    EXPECT_FALSE(throttle.isScheduled);
}

TEST(RefreshThrottle, AZeroIntervalAlwaysRunsNow)
{
    RefreshThrottle throttle(0s);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(throttle.decide(start), Decision::now());
    }
}

TEST(RefreshThrottle, DecisionsCompareDelaysOnlyForAfter)
{
    EXPECT_NE(Decision::after(1ms), Decision::after(2ms));
    EXPECT_NE(Decision::after(0ms), Decision::now());
    // The delay has no meaning for the kind now, so a leftover value must not make two such
    // decisions differ.
    EXPECT_EQ((Decision{Decision::Kind::now, 5ms}), Decision::now());
}

} // namespace
} // namespace corvel
