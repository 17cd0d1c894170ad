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
/// can be opened or created, no socket made or connected, no program started, no process forked and
/// no signal sent. The reader speaks only over the descriptors it already holds.
namespace ReaderSandbox {

/// Address space allowed beyond the memory bound: the libraries' mappings (about 190 MB, mostly never
/// resident), and room for allocations that the resident bound, watched from outside, stops first.
inline constexpr std::uint64_t addressSpaceBeyondMemory = std::uint64_t{512} << 20;

/// Makes the system call filter ahead of `enter`, in a process that forks readers.
void prepare();

/// Limits this process for good; false, with the reason in `why`, when a limit could not be set.
bool enter(std::uint64_t memoryBound, std::string& why);

/// Lets the next movie use `limit` of CPU time beyond what the process has used so far: past it
/// the kernel ends the process.
void allowCpuTime(std::chrono::milliseconds limit);

} // namespace ReaderSandbox

} // namespace corvel
