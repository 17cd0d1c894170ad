#pragma once

#include <chrono>
#include <string>

namespace corvel {

/// An instant as the store records import times: UTC, whole seconds, ending in "Z"
/// (2025-03-14T09:26:53Z).
std::string importTimeText(std::chrono::system_clock::time_point instant);

/// The current time in that form.
std::string importTimeNow();

} // namespace corvel
