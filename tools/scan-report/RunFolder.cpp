/*
 * Gives a run its own work folder and clears away those whose makers are gone. The constructor
 * secures the parent, sweeps it, then creates a folder whose name carries this process's id and
 * start time; the sweep of a later run parses that name back and compares it with the running
 * processes. The name is thus the only record of ownership, so the code that builds it and the
 * code that parses it must change together. Explicit removal and the destructor share one mutex
 * and one flag.
 */
#include "RunFolder.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <stdlib.h>
#include <unistd.h>

#include "platform/AppFolders.h"
#include "platform/SingleInstance.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view prefix = "scan-report-";
// Passes over a folder that the run may still be filling when a signal ends it.
constexpr int removalPasses = 10;

struct Owner {
    std::int32_t pid = 0;
    std::uint64_t startTicks = 0;
};

// Accepts only text that is a number from end to end: empty text, "12a" and values that overflow T
// give nothing.
template <typename T> std::optional<T> number(std::string_view text)
{
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// The process a folder's name says made it; absent for any other name.
std::optional<Owner> ownerOf(std::string_view name)
{
    if (!name.starts_with(prefix)) {
        return std::nullopt;
    }
    name.remove_prefix(prefix.size());
    const auto firstDash = name.find('-');
    const auto lastDash = name.rfind('-');
    // With the prefix gone, "4321-987654-Ab3xYz" has dashes at 4 and 11 and a size of 18; 18 - 11
    // = 7 is the last dash plus six random characters.
    if (firstDash == std::string_view::npos || firstDash == lastDash || name.size() - lastDash != 7) {
        return std::nullopt;
    }
    const auto pid = number<std::int32_t>(name.substr(0, firstDash));
    const auto ticks = number<std::uint64_t>(name.substr(firstDash + 1, lastDash - firstDash - 1));
    if (!pid || !ticks) {
        return std::nullopt;
    }
    return Owner{*pid, *ticks};
}

bool isRunning(const Owner& owner)
{
    // An id with no start time to report compares unequal, as does a reused id with another start,
    // so both count as gone.
    return corvel::SingleInstance::startTicks(owner.pid) == owner.startTicks;
}

} // namespace

RunFolder::RunFolder(const fs::path& parent)
{
    corvel::ensurePrivateFolder(parent);
    const auto pid = static_cast<std::int32_t>(::getpid());
    const std::optional<std::uint64_t> ticks = corvel::SingleInstance::startTicks(pid);
    // Without its own start time a run cannot tell the living from the gone: it sweeps nothing.
    if (ticks) {
        sweep(parent);
    }
    // mkdtemp overwrites the six X's in place, so this string must be writable and afterwards
    // holds the real path.
    std::string pattern
        = (parent / (std::string(prefix) + std::to_string(pid) + "-" + std::to_string(ticks.value_or(0)) + "-XXXXXX"))
              .string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw fs::filesystem_error(
            "cannot make a work folder", parent, std::error_code(errno, std::generic_category()));
    }
    m_path = pattern;
}

RunFolder::~RunFolder()
{
    remove();
}

std::error_code RunFolder::remove() noexcept
{
    // A second caller waits here until the first has finished, then gets an empty error code, even
    // if that removal failed.
    std::lock_guard lock(m_mutex);
    std::error_code ec;
    if (m_removed) {
        return ec;
    }
    for (int pass = 0; pass < removalPasses; ++pass) {
        fs::remove_all(m_path, ec);
        if (!ec) {
            break;
        }
    }
    m_removed = true;
    return ec;
}

void RunFolder::sweep(const fs::path& parent)
{
    std::error_code ec;
    // The error-code forms end the loop instead of throwing when the parent can't be read.
    for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
        const std::optional<Owner> owner = ownerOf(it->path().filename().native());
        std::error_code statusError;
        // The status of the entry itself is asked for, so a symbolic link with a matching name is
        // left alone.
        if (!owner || !fs::is_directory(it->symlink_status(statusError)) || isRunning(*owner)) {
            continue;
        }
        // A folder that cannot go now is tried again by the next run.
        std::error_code ignored;
        fs::remove_all(it->path(), ignored);
    }
}
