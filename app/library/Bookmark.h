#pragma once

#include <filesystem>
#include <optional>

#include "platform/Defaults.h"

namespace corvel {

/// A saved permission to a chosen location. On Linux it is the location's absolute path, byte for
/// byte, so that names that are not UTF-8 survive.
namespace Bookmark {

/// The bookmark of `location`, made absolute.
Defaults::Data make(const std::filesystem::path& location);
/// The stored path when it names something that still exists; absent otherwise.
std::optional<std::filesystem::path> resolve(const Defaults::Data& data);
/// The stored path, whether or not it still exists; absent when the data holds no absolute path.
std::optional<std::filesystem::path> storedPath(const Defaults::Data& data);

} // namespace Bookmark

} // namespace corvel
