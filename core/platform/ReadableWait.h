#pragma once

#include <chrono>

namespace corvel {

/// What a bounded wait for a descriptor to become readable found. A socket whose peer closed, and a
/// process descriptor whose process ended, are readable.
enum class Readiness {
    readable,
    timedOut,
    failed,
};

/// Waits at most `patience` (none at all for 0) until `descriptor` is readable; a signal that
/// interrupts the wait does not end it early.
Readiness awaitReadable(int descriptor, std::chrono::milliseconds patience);

} // namespace corvel
