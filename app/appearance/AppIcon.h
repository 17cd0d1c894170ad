#pragma once

#include <QIcon>

#include <filesystem>

namespace corvel {

/// Corvel's icon as the desktop shows it: the PNG files of the icon theme that the build paints
/// from the mark and installs beside the resources (share/icons/hicolor).
namespace AppIcon {

/// The sizes painted, in pixels.
inline constexpr int sizes[] = {16, 32, 48, 64, 128, 256, 512};

/// The icon from the theme folder `hicolor`, one file per size found there.
QIcon fromFolder(const std::filesystem::path& hicolor);

/// The icon of the running program, from the theme folder beside its resources.
QIcon load();

} // namespace AppIcon

} // namespace corvel
