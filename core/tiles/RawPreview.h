#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace corvel {

/// A preview image embedded in a camera raw file, as its encoded bytes, with the raw file's EXIF
/// orientation (1 to 8), which the preview's pixels usually do not carry themselves.
struct RawPreviewImage {
    std::vector<std::uint8_t> bytes;
    int orientation = 1;
};

namespace RawPreview {

/// The file's smallest embedded preview whose longer side is at least `longSide` pixels, else its
/// largest. Absent when the file cannot be read or holds no preview. Never throws.
std::optional<RawPreviewImage> read(const std::filesystem::path& file, int longSide);

} // namespace RawPreview

} // namespace corvel
