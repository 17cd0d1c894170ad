#include "movies/ResidentPeak.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

namespace corvel {

ResidentPeak::ResidentPeak()
    : m_status(::open("/proc/self/status", O_RDONLY | O_CLOEXEC))
    , m_clear(::open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC))
{ }

void ResidentPeak::reset()
{
    // "5" sets the peak to the present resident size.
    [[maybe_unused]] const ssize_t written = ::write(m_clear.get(), "5", 1);
}

std::optional<std::uint64_t> ResidentPeak::bytes() const
{
    std::array<char, 4096> text{};
    const ssize_t got = ::pread(m_status.get(), text.data(), text.size(), 0);
    if (got <= 0) {
        return std::nullopt;
    }
    const std::string_view status(text.data(), static_cast<std::size_t>(got));
    constexpr std::string_view field = "VmHWM:";
    const auto at = status.find(field);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view rest = status.substr(at + field.size());
    rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
    std::uint64_t kilobytes = 0;
    const auto parsed = std::from_chars(rest.data(), rest.data() + rest.size(), kilobytes);
    return parsed.ec == std::errc() ? std::optional(kilobytes * 1024) : std::nullopt;
}

} // namespace corvel
