/*
 * Reads the Linux boot-time clock, which includes suspended time, as one nanosecond-precision time
 * point.
 */
#include "platform/ContinuousClock.h"

#include <time.h>

namespace corvel {

ContinuousClock::time_point ContinuousClock::now() noexcept
{
    timespec ts{};
    ::clock_gettime(CLOCK_BOOTTIME, &ts);
    return time_point(std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec));
}

} // namespace corvel
