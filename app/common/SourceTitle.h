#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include <QString>

#include "store/SourceKind.h"

namespace corvel {

/// A source's name for people, on its tile, in notices and as its statistics' title: "Lightroom",
/// "Apple Photos", "Sample", or a folder's own name (from its location, else from its stored row,
/// else "Folder").
QString sourceTitle(
    SourceKind kind, const std::optional<std::filesystem::path>& location, std::string_view recordName = {});

/// A path's last component as text for people, a trailing "/" ignored; bytes that are not UTF-8
/// show as replacement marks.
QString displayText(const std::filesystem::path& path);

} // namespace corvel
