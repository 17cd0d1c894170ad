#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/types.h>

#include "movies/ReaderSandbox.h"

namespace corvel::test {

/// A movie reader's limits as /proc shows them from outside.
namespace readerLimits {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool addressSpaceIsBounded = false;
#else
inline constexpr bool addressSpaceIsBounded = true;
#endif

// A limit's soft and hard values as /proc writes them: a number, or "unlimited".
inline std::string valuesOf(const std::string& line, std::size_t at)
{
    std::istringstream fields(line.substr(at));
    std::string soft;
    std::string hard;
    fields >> soft >> hard;
    return soft + " " + hard;
}

/// The CPU time, core file and, where it is bounded, address space limits of the process, one a
/// line: "cpu SOFT HARD", "core SOFT HARD", "as SOFT HARD".
inline std::string of(pid_t pid)
{
    std::ifstream limits("/proc/" + std::to_string(pid) + "/limits");
    std::string cpu;
    std::string core;
    std::string space;
    // Values start where the header's "Soft Limit" does.
    std::size_t at = 0;
    for (std::string line; std::getline(limits, line);) {
        if (line.rfind("Limit", 0) == 0) {
            at = line.find("Soft Limit");
        } else if (line.rfind("Max cpu time", 0) == 0) {
            cpu = "cpu " + valuesOf(line, at) + "\n";
        } else if (line.rfind("Max core file size", 0) == 0) {
            core = "core " + valuesOf(line, at) + "\n";
        } else if (line.rfind("Max address space", 0) == 0 && addressSpaceIsBounded) {
            space = "as " + valuesOf(line, at) + "\n";
        }
    }
    return cpu + core + space;
}

/// What `of` shows of a reader held to `memoryBound` that inherited no lower limit.
inline std::string expected(std::uint64_t memoryBound)
{
    const std::string cpu = std::to_string(ReaderSandbox::cpuTimeOfAReader.count());
    const std::string space = std::to_string(memoryBound + ReaderSandbox::addressSpaceBeyondMemory);
    return "cpu " + cpu + " " + cpu + "\ncore 0 0\n"
           + (addressSpaceIsBounded ? "as " + space + " " + space + "\n" : "");
}

} // namespace readerLimits

} // namespace corvel::test
