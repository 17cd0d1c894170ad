#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace corvel {

/// The bounds the movie reader puts on itself before it reads anything, so that a forged movie
/// that gets the better of the container parsers still cannot reach beyond the reader: an address
/// space bound (left out under AddressSanitizer, which reserves terabytes of it; the scanning side
/// watches the resident size in every build), no core files, a CPU time bound for each movie, and a
/// system call filter that answers every call a movie's read does not need with an error: no file
/// can be opened or created, no socket made or connected, no program started and no process
/// forked. The reader speaks only over the descriptors it already holds.
namespace ReaderSandbox {

/// Address space allowed beyond the memory bound: the libraries' mappings, which are mostly never
/// resident.
inline constexpr std::uint64_t addressSpaceBeyondMemory = std::uint64_t{256} << 20;

/// Limits this process for good; false, with the reason in `why`, when a limit could not be set.
bool enter(std::uint64_t memoryBound, std::string& why);

/// Lets the next movie use `limit` of CPU time beyond what the process has used so far: past it
/// the kernel ends the process.
void allowCpuTime(std::chrono::milliseconds limit);

} // namespace ReaderSandbox

} // namespace corvel
