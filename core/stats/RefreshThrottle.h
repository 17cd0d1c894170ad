#pragma once

#include <chrono>
#include <optional>

namespace corvel {

/// Spaces out refreshes: asked whether a refresh may run, it answers now, after a delay, or that a
/// delayed refresh is already on its way. The caller passes the instants, so tests control time.
struct RefreshThrottle {
    using Clock = std::chrono::steady_clock;
    using Instant = Clock::time_point;
    using Duration = Clock::duration;

    /// What the caller should do about one refresh request.
    struct Decision {
        enum class Kind {
            after, ///< refresh once, `delay` later
            now, ///< refresh at once
            alreadyScheduled, ///< do nothing: a delayed refresh is pending
        };

        Kind kind = Kind::now;
        Duration delay{}; ///< only meaningful for `after`

        static Decision after(Duration delay) { return Decision{Kind::after, delay}; }
        static Decision now() { return Decision{Kind::now, {}}; }
        static Decision alreadyScheduled() { return Decision{Kind::alreadyScheduled, {}}; }

        friend bool operator==(const Decision& a, const Decision& b)
        {
            return a.kind == b.kind && (a.kind != Kind::after || a.delay == b.delay);
        }
    };

    explicit RefreshThrottle(Duration interval) : interval(interval) { }

    /// Decides about a refresh requested at `now`. On `after` the caller waits the delay, then calls
    /// `didRefresh` (or `fireScheduled`) and refreshes; on `alreadyScheduled` it does nothing more.
    Decision decide(Instant now);

    /// Records a refresh that has just run, ending any pending delay.
    void didRefresh(Instant at);

    /// Records the delayed refresh like `didRefresh` and returns `now`.
    Decision fireScheduled(Instant at);

    Duration interval;
    std::optional<Instant> lastRefresh;
    bool isScheduled = false;
};

} // namespace corvel
