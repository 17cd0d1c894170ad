#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace corvel {

/// The bounds the movie reader puts on itself before it reads anything, so that a forged movie
/// that gets the better of the container parsers still cannot reach beyond the reader: an address
/// space bound (left out under AddressSanitizer, which reserves terabytes of it; the scanning side
/// watches the resident size in every build), no core files, a bound on the CPU time of the
/// reader's whole life, and a system call filter that answers every call a movie's read does not
/// need with an error. Inside it the reader cannot open, create or look up any path (not even to
/// learn a file's size), make or connect a socket, start a program, fork, send a signal (nor have
/// the kernel send one for it, through a descriptor armed to signal an owner), lease, lock or watch
/// a file, map memory it could run, or change its own limits. It speaks only over the descriptors
/// it already holds.
namespace ReaderSandbox {

/// Address space allowed beyond the memory bound: the libraries' mappings (about 190 MB, mostly never
/// resident), and room for allocations that the resident bound, watched from outside, stops first.
inline constexpr std::uint64_t addressSpaceBeyondMemory = std::uint64_t{512} << 20;

/// The CPU time a reader may spend in all, soft and hard bound alike: a real movie takes a fraction
/// of a millisecond, and one that its read's time limit ends takes a few seconds at most, so a
/// reader reaches this only after a great many; the kernel then ends it, and its movie goes to a
/// new reader. The read's time limit itself is held by the scanning side on the wall clock.
inline constexpr std::chrono::seconds cpuTimeOfAReader{300};

/// Makes the system call filter ahead of `enter`, in a process that forks readers.
void prepare();

/// Limits this process for good; false, with the reason in `why`, when a limit could not be set.
/// A limit that the process already has lower than this one's is kept.
bool enter(std::uint64_t memoryBound, std::string& why);

} // namespace ReaderSandbox

} // namespace corvel
