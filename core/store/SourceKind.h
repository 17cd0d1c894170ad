#pragma once

#include <optional>
#include <string_view>

namespace corvel {

/// The four kinds of photo source.
enum class SourceKind { lightroom, folder, applePhotos, sample };

/// The kind as a source row stores it: "lightroom", "folder", "applePhotos", "sample".
std::string_view kindText(SourceKind kind);

/// The kind a source row's text names; absent for any other text.
std::optional<SourceKind> sourceKind(std::string_view text);

} // namespace corvel
