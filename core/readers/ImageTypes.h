#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace corvel::ImageTypes {

/// Whether the extension names an image type whose headers Corvel can read.
bool isReadableExtension(std::string_view extension);

/// Whether the extension names a camera raw format.
bool isRawExtension(std::string_view extension);

/// The extension of a path without its dot, as written; empty when there is none.
std::string extensionOf(const std::filesystem::path& path);

/// The file format of a path: its extension in upper case, absent when it has none.
std::optional<std::string> fileFormat(const std::filesystem::path& path);

} // namespace corvel::ImageTypes
