#pragma once

#include <chrono>

namespace corvel {

/// A monotonic clock that keeps counting while the machine sleeps, so that intervals such as an
/// import's step commits and the store-lock deadline are measured in real elapsed time.
struct ContinuousClock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<ContinuousClock>;
    static constexpr bool is_steady = true;

    static time_point now() noexcept;
};

} // namespace corvel
