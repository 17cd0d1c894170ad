/*
 * Spaces refreshes using only the last refresh's instant and one pending flag, so a burst of
 * requests inside the interval leads to a single delayed refresh.
 */
#include "stats/RefreshThrottle.h"

namespace corvel {

RefreshThrottle::Decision RefreshThrottle::decide(Instant now)
{
    if (isScheduled) {
        return Decision::alreadyScheduled();
    }
    if (lastRefresh && now - *lastRefresh < interval) {
        isScheduled = true;
        // With an interval of 10 and 3 elapsed, the delay is 7.
        return Decision::after(interval - (now - *lastRefresh));
    }
    lastRefresh = now;
    return Decision::now();
}

void RefreshThrottle::didRefresh(Instant at)
{
    isScheduled = false;
    lastRefresh = at;
}

RefreshThrottle::Decision RefreshThrottle::fireScheduled(Instant at)
{
    didRefresh(at);
    return Decision::now();
}

} // namespace corvel
