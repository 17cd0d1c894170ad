/*
 * Turns a location into the bytes of its absolute path and back; `resolve` adds an existence check
 * to what `storedPath` decodes.
 */
#include "library/Bookmark.h"

#include <algorithm>

namespace corvel::Bookmark {

Defaults::Data make(const std::filesystem::path& location)
{
    const std::string bytes = std::filesystem::absolute(location).native();
    return Defaults::Data(bytes.begin(), bytes.end());
}

std::optional<std::filesystem::path> storedPath(const Defaults::Data& data)
{
    // Refuses "a/b" as relative, and a zero byte because system calls would end the path there.
    if (data.empty() || data.front() != '/' || std::find(data.begin(), data.end(), 0) != data.end()) {
        return std::nullopt;
    }
    return std::filesystem::path(std::string(data.begin(), data.end()));
}

std::optional<std::filesystem::path> resolve(const Defaults::Data& data)
{
    auto path = storedPath(data);
    std::error_code ec;
    if (!path || !std::filesystem::exists(*path, ec)) {
        return std::nullopt;
    }
    return path;
}

} // namespace corvel::Bookmark
