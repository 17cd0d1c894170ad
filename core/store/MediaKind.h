#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace corvel {

/// What an item is. The raw value is the item's text in the store and its serialised form.
enum class MediaKind { photo, video, screenshot };

inline constexpr std::array<MediaKind, 3> allMediaKinds{MediaKind::photo, MediaKind::video, MediaKind::screenshot};

constexpr std::string_view rawValue(MediaKind kind)
{
    switch (kind) {
    case MediaKind::photo:
        return "photo";
    case MediaKind::video:
        return "video";
    case MediaKind::screenshot:
        return "screenshot";
    }
    return "photo";
}

/// The kind whose raw value is exactly `text` (case-sensitive), or absent.
constexpr std::optional<MediaKind> mediaKindFromRawValue(std::string_view text)
{
    for (MediaKind kind : allMediaKinds) {
        if (rawValue(kind) == text) {
            return kind;
        }
    }
    return std::nullopt;
}

} // namespace corvel
