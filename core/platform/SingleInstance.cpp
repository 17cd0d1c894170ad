/*
 * Finds other running copies of this program through /proc and picks the one that this copy must
 * give way to. otherRunningCopies keeps this user's live processes with the same executable link
 * and adds their launch times; decide compares such a list with the current process by isOlder.
 * Sighting works apart from that: it remembers a pid with its raw start ticks and reads them again
 * later to tell whether the process is gone. Both ways go through readStat and nothing is cached,
 * so an answer is a snapshot that may be outdated once returned.
 */
#include "platform/SingleInstance.h"

#include "platform/FileDescriptor.h"
#include "platform/Hasher.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvel::SingleInstance {

namespace {

namespace fs = std::filesystem;

// Seconds between 1 January 1970 and 1 January 2001, both UTC.
constexpr double referenceDateOffset = 978307200.0;

// Empty when the file cannot be read. A process's files vanish when it ends, between opening and
// reading too, when reading fails (ESRCH): the stream library would throw from there.
std::string readSmallFile(const fs::path& path)
{
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.isOpen()) {
        return {};
    }
    std::string text;
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer.data(), buffer.size());
        if (got == 0) {
            return text;
        }
        if (got < 0 && errno != EINTR) {
            return {};
        }
        // A negative result here means a signal interrupted the read; the loop simply reads again.
        if (got > 0) {
            text.append(buffer.data(), static_cast<std::size_t>(got));
        }
    }
}

// The number must fill the whole text: "42" parses, while "42a", an empty text and a value out of
// range for T give nothing.
template <typename T> std::optional<T> parseNumber(std::string_view text)
{
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The fields of /proc/PID/stat after the command name, which may itself hold spaces and
// parentheses: field 3 (the state) comes first.
std::vector<std::string_view> statFieldsAfterName(std::string_view stat)
{
    std::vector<std::string_view> fields;
    // The last parenthesis ends the name, whatever the name holds: "42 (a) b) S 1" gives the
    // fields "S" and "1". They are views into the caller's text, which must outlive them.
    const auto close = stat.rfind(')');
    if (close == std::string_view::npos) {
        return fields;
    }
    std::string_view rest = stat.substr(close + 1);
    while (!rest.empty()) {
        const auto start = rest.find_first_not_of(" \n");
        if (start == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(start);
        const auto end = std::min(rest.find_first_of(" \n"), rest.size());
        fields.push_back(rest.substr(0, end));
        rest.remove_prefix(end);
    }
    return fields;
}

std::optional<std::int64_t> bootTimeSeconds()
{
    const std::string stat = readSmallFile("/proc/stat");
    const auto at = stat.find("\nbtime ");
    if (at == std::string::npos) {
        return std::nullopt;
    }
    const auto start = at + 7;
    const auto end = stat.find('\n', start);
    // Without a closing newline, end is npos and the length is so large that substr takes all that
    // is left.
    return parseNumber<std::int64_t>(std::string_view(stat).substr(start, end - start));
}

struct ProcStat {
    char state = '?';
    std::optional<std::uint64_t> startTicks;
};

std::optional<ProcStat> readStat(std::int32_t pid)
{
    const std::string stat = readSmallFile(fs::path("/proc") / std::to_string(pid) / "stat");
    const std::vector<std::string_view> fields = statFieldsAfterName(stat);
    // Field 22 (start time) is the 20th after the name.
    if (fields.size() < 20 || fields[0].size() != 1) {
        return std::nullopt;
    }
    return ProcStat{fields[0][0], parseNumber<std::uint64_t>(fields[19])};
}

std::optional<LaunchTime> launchTimeOf(const ProcStat& stat)
{
    const auto boot = bootTimeSeconds();
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    if (!boot || !stat.startTicks || ticksPerSecond <= 0) {
        return std::nullopt;
    }
    const auto ticks = static_cast<std::int64_t>(*stat.startTicks);
    // Multiplied before dividing to keep the fraction: 12345 ticks at 100 per second make
    // 123450000 microseconds, or 123.45 seconds.
    const auto sinceBoot = std::chrono::microseconds(ticks * 1'000'000 / ticksPerSecond);
    return LaunchTime(std::chrono::seconds(*boot)) + sinceBoot;
}

std::optional<fs::path> executableOf(std::int32_t pid)
{
    std::error_code ec;
    fs::path target = fs::read_symlink(fs::path("/proc") / std::to_string(pid) / "exe", ec);
    if (ec) {
        return std::nullopt;
    }
    return target;
}

bool ownedByThisUser(const fs::path& procEntry)
{
    struct stat info { };
    return ::stat(procEntry.c_str(), &info) == 0 && info.st_uid == ::getuid();
}

} // namespace

std::string Process::text() const
{
    std::string result = "pid " + std::to_string(pid) + " launched ";
    if (!launched) {
        return result + "?";
    }
    // A launch at Unix second 978307207.5 is shown as 7.5.
    const double seconds = std::chrono::duration<double>(launched->time_since_epoch()).count() - referenceDateOffset;
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, seconds).ptr;
    return result.append(buffer, end);
}

std::uint64_t Process::hashValue() const
{
    Hasher hasher;
    hasher.combine(std::int64_t{pid});
    // The flag goes in before the time, so an unknown launch time feeds the hash differently from
    // a known one.
    hasher.combine(std::uint64_t{launched.has_value()});
    if (launched) {
        hasher.combine(static_cast<std::int64_t>(launched->time_since_epoch().count()));
    }
    return hasher.finalize();
}

bool isOlder(const Process& a, const Process& b)
{
    if (a.launched && b.launched) {
        // Launches 3 microseconds apart are ordered by time; those exactly 1 apart, or with a time
        // missing, fall through to the process id.
        const auto apart = *a.launched > *b.launched ? *a.launched - *b.launched : *b.launched - *a.launched;
        if (apart > std::chrono::microseconds(1)) {
            return *a.launched < *b.launched;
        }
    }
    return a.pid < b.pid;
}

Decision decide(const Process& current, const std::vector<Process>& running)
{
    const Process* pick = nullptr;
    for (const Process& other : running) {
        if (other.pid == current.pid || !isOlder(other, current)) {
            continue;
        }
        // With the current copy launched at 100 s, and pid 40 at 90 s and pid 45 at 80 s in the
        // list, 40 is picked first and then replaced by 45. An equal entry does not replace the
        // pick.
        if (pick == nullptr || isOlder(other, *pick)) {
            pick = &other;
        }
    }
    if (pick == nullptr) {
        return Stay{};
    }
    return Yield{pick->pid};
}

std::optional<LaunchTime> launchDate(std::int32_t pid)
{
    if (pid <= 0) {
        return std::nullopt;
    }
    const auto stat = readStat(pid);
    if (!stat) {
        return std::nullopt;
    }
    return launchTimeOf(*stat);
}

std::optional<std::uint64_t> startTicks(std::int32_t pid)
{
    if (pid <= 0) {
        return std::nullopt;
    }
    const auto stat = readStat(pid);
    // A zombie keeps its stat entry until its parent reaps it, so its start ticks alone would make
    // it look alive.
    if (!stat || stat->state == 'Z' || stat->state == 'X') {
        return std::nullopt;
    }
    return stat->startTicks;
}

Sighting Sighting::of(std::int32_t pid)
{
    return {pid, startTicks(pid)};
}

bool Sighting::hasEnded() const
{
    // Start ticks of 5000 that now read 9000 mean the id went to a later process. Ticks that can
    // no longer be read differ from the stored ones too, and so count as ended.
    return !start || startTicks(pid) != start;
}

Process currentProcess()
{
    const auto pid = static_cast<std::int32_t>(::getpid());
    return {pid, launchDate(pid)};
}

std::vector<Process> otherRunningCopies()
{
    std::vector<Process> copies;
    const auto self = static_cast<std::int32_t>(::getpid());
    const auto ownExecutable = executableOf(self);
    if (!ownExecutable) {
        return copies;
    }
    std::error_code ec;
    for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
        // Names that are not plain numbers, such as "self", are no process folders.
        const auto pid = parseNumber<std::int32_t>(it->path().filename().string());
        if (!pid || *pid == self || !ownedByThisUser(it->path())) {
            continue;
        }
        const auto stat = readStat(*pid);
        // A link that cannot be read gives an absent path, which differs from our own, so that
        // process is skipped.
        if (!stat || stat->state == 'Z' || stat->state == 'X' || executableOf(*pid) != ownExecutable) {
            continue;
        }
        // A copy whose launch time cannot be worked out is still listed; isOlder then compares it
        // by process id.
        copies.push_back({*pid, launchTimeOf(*stat)});
    }
    std::sort(copies.begin(), copies.end(), [](const Process& a, const Process& b) { return a.pid < b.pid; });
    return copies;
}

} // namespace corvel::SingleInstance
