#pragma once

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>
#include <unistd.h>

namespace corvel::test {

/// What /proc tells of the movie reader program's processes: the launcher and its readers.
namespace movieReaders {

// The kernel keeps the first 15 bytes of a program's name.
inline constexpr const char* processName = "corvel-movie-re";

struct Process {
    pid_t pid = 0;
    pid_t parent = 0;
    char state = '?';
    std::string name;
};

inline std::optional<Process> processOf(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return std::nullopt;
    }
    // "pid (name) state ppid ...": the name may hold spaces and brackets of its own.
    const auto open = line.find('(');
    const auto close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 4 >= line.size()) {
        return std::nullopt;
    }
    Process process;
    process.pid = pid;
    process.name = line.substr(open + 1, close - open - 1);
    process.state = line[close + 2];
    const std::string rest = line.substr(close + 4);
    std::from_chars(rest.data(), rest.data() + rest.size(), process.parent);
    return process;
}

inline std::vector<Process> allProcesses()
{
    std::vector<Process> processes;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        pid_t pid = 0;
        const auto parsed = std::from_chars(name.data(), name.data() + name.size(), pid);
        if (parsed.ec == std::errc() && parsed.ptr == name.data() + name.size()) {
            if (auto process = processOf(pid)) {
                processes.push_back(*process);
            }
        }
    }
    return processes;
}

/// The reader program's processes below `root` (this process by default), launcher and readers.
inline std::vector<pid_t> below(pid_t root = ::getpid())
{
    std::map<pid_t, Process> byPid;
    for (const Process& process : allProcesses()) {
        byPid[process.pid] = process;
    }
    std::vector<pid_t> found;
    for (const auto& [pid, process] : byPid) {
        if (process.name != processName || process.state == 'Z') {
            continue;
        }
        for (pid_t up = process.parent; up > 1;) {
            if (up == root) {
                found.push_back(pid);
                break;
            }
            const auto parent = byPid.find(up);
            up = parent == byPid.end() ? 0 : parent->second.parent;
        }
    }
    return found;
}

/// The readers below `root`: the reader program's processes whose parent is one of them.
inline std::vector<pid_t> readersBelow(pid_t root = ::getpid())
{
    const std::vector<pid_t> all = below(root);
    std::vector<pid_t> readers;
    for (const pid_t pid : all) {
        const auto process = processOf(pid);
        if (process && std::find(all.begin(), all.end(), process->parent) != all.end()) {
            readers.push_back(pid);
        }
    }
    return readers;
}

/// Whether the process has ended: gone, or a zombie that nobody reaped yet.
inline bool hasEnded(pid_t pid)
{
    const auto process = processOf(pid);
    return !process || process->state == 'Z' || process->name != processName;
}

/// The process's resident size in bytes; 0 once it has ended.
inline std::uint64_t residentBytes(pid_t pid)
{
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    std::uint64_t size = 0;
    std::uint64_t resident = 0;
    statm >> size >> resident;
    return resident * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

} // namespace movieReaders

} // namespace corvel::test
