#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace corvel {

/// Decides whether this copy of Corvel must give way to an older one.
namespace SingleInstance {

using LaunchTime = std::chrono::system_clock::time_point;

/// A running copy: its process id and, when known, its launch time.
struct Process {
    std::int32_t pid = 0;
    std::optional<LaunchTime> launched;

    friend bool operator==(const Process&, const Process&) = default;

    /// "pid 42 launched 7.5e8" (seconds since 1 January 2001 UTC, shortest form) or
    /// "pid 42 launched ?".
    std::string text() const;
    std::uint64_t hashValue() const;
};

struct Yield {
    std::int32_t to = 0;
    friend bool operator==(const Yield&, const Yield&) = default;
};
struct Stay {
    friend bool operator==(const Stay&, const Stay&) = default;
};
/// Give way to the copy `Yield::to`, or stay.
using Decision = std::variant<Yield, Stay>;

/// True when `a` counts as launched before `b`: by launch time when both are known and more than
/// a microsecond apart, else by the smaller process id.
bool isOlder(const Process& a, const Process& b);

/// `Yield` to the oldest of the running copies older than `current` (the first in list order among
/// equals), ignoring entries with the current id; `Stay` when none is older.
Decision decide(const Process& current, const std::vector<Process>& running);

/// The process's start time from /proc (boot time plus start ticks); absent when it has ended or
/// cannot be read. Its resolution is the kernel's clock tick.
std::optional<LaunchTime> launchDate(std::int32_t pid);

/// The process's start in clock ticks after boot, from /proc; absent when it has ended (a zombie
/// included) or cannot be read. With the process id it tells a process from a later one that was
/// given the same id.
std::optional<std::uint64_t> startTicks(std::int32_t pid);

/// A process as it was seen: its id and its start. A copy that waits for another to end knows it
/// by both, since the id may be given to a later process while it waits.
struct Sighting {
    std::int32_t pid = 0;
    /// Absent when the process had already ended when it was seen.
    std::optional<std::uint64_t> start;

    /// The process with id `pid`, as it is now.
    static Sighting of(std::int32_t pid);

    /// True once the process seen has ended: no process has its id any more, or a later one does.
    bool hasEnded() const;
};

/// This process, with its launch time.
Process currentProcess();

/// Other live processes of this user running this same executable (zombies left out), each with
/// its launch time, in ascending process id.
std::vector<Process> otherRunningCopies();

} // namespace SingleInstance

} // namespace corvel
