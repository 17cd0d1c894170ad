/*
 * Polls one descriptor against a fixed steady-clock deadline, so each retry after a signal waits
 * just for the time left.
 */
#include "platform/ReadableWait.h"

#include <algorithm>
#include <cerrno>
#include <climits>

#include <poll.h>

namespace corvel {

Readiness awaitReadable(int descriptor, std::chrono::milliseconds patience)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + patience;
    pollfd watched{descriptor, POLLIN, 0};
    for (;;) {
        // Rounded up, since 0.4 ms cut to 0 would time out early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        // Never negative, which poll would take as no limit.
        const auto wait = static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, INT_MAX));
        const int ready = ::poll(&watched, 1, wait);
        if (ready > 0) {
            // A hang-up or error without POLLNVAL counts as readable.
            return (watched.revents & POLLNVAL) != 0 ? Readiness::failed : Readiness::readable;
        }
        if (ready == 0) {
            return Readiness::timedOut;
        }
        if (errno != EINTR) {
            return Readiness::failed;
        }
    }
}

} // namespace corvel
