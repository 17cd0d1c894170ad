#pragma once

#include <cstdint>
#include <ctime>

namespace corvel::bench {

/// CLOCK_MONOTONIC in nanoseconds: comparable between a benchmark and the child process it starts.
inline std::int64_t monotonicNanoseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

} // namespace corvel::bench
