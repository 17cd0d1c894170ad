#pragma once

#include <QImage>

#include <filesystem>

namespace corvel {

/// HEIC and HEIF pictures through libheif.
namespace HeifImage {

/// The primary image of the file with its rotation and mirroring applied; a null image when the
/// file cannot be decoded or its pixels would need more than `allocationLimitMegabytes`.
QImage read(const std::filesystem::path& file, int allocationLimitMegabytes);

} // namespace HeifImage

} // namespace corvel
