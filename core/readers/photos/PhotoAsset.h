#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "store/MediaKind.h"

namespace corvel {

/// One asset of a photo library as the library itself describes it: no camera details, only what
/// the library keeps about the asset. Dates are seconds since 1970-01-01 00:00 UTC.
struct PhotoAsset {
    /// Kind marks of an asset; each is stored on its item as "photos." + its raw value.
    enum class Flag { livePhoto, portrait, panorama, hdr, burst, screenshot };

    std::string id;
    MediaKind kind = MediaKind::photo;
    std::optional<double> creationDate;
    std::optional<double> modificationDate;
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::optional<std::int64_t> width;
    std::optional<std::int64_t> height;
    std::optional<double> duration;
    bool isFavorite = false;
    std::set<Flag> flags;
    /// Seconds east of UTC of the clock that took it, when the library knows.
    std::optional<std::int64_t> timeZoneOffset;

    friend bool operator==(const PhotoAsset&, const PhotoAsset&) = default;
};

inline constexpr std::array<PhotoAsset::Flag, 6> allPhotoAssetFlags{PhotoAsset::Flag::livePhoto,
    PhotoAsset::Flag::portrait, PhotoAsset::Flag::panorama, PhotoAsset::Flag::hdr, PhotoAsset::Flag::burst,
    PhotoAsset::Flag::screenshot};

constexpr std::string_view rawValue(PhotoAsset::Flag flag)
{
    switch (flag) {
    case PhotoAsset::Flag::livePhoto:
        return "livePhoto";
    case PhotoAsset::Flag::portrait:
        return "portrait";
    case PhotoAsset::Flag::panorama:
        return "panorama";
    case PhotoAsset::Flag::hdr:
        return "hdr";
    case PhotoAsset::Flag::burst:
        return "burst";
    case PhotoAsset::Flag::screenshot:
        return "screenshot";
    }
    return "livePhoto";
}

/// The flag whose raw value is exactly `text`, or absent.
constexpr std::optional<PhotoAsset::Flag> photoAssetFlagFromRawValue(std::string_view text)
{
    for (PhotoAsset::Flag flag : allPhotoAssetFlags) {
        if (rawValue(flag) == text) {
            return flag;
        }
    }
    return std::nullopt;
}

} // namespace corvel
