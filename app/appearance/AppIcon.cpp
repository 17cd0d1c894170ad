/*
 * Gathers the sizes found on disk into one icon, looking in the theme folder that belongs to the
 * program's resources.
 */
#include "appearance/AppIcon.h"

#include <QFile>
#include <QString>

#include <string>

#include "platform/ResourceFolder.h"

namespace corvel::AppIcon {

QIcon fromFolder(const std::filesystem::path& hicolor)
{
    QIcon icon;
    for (const int size : sizes) {
        const std::string name = std::to_string(size);
        // Size 16 gives 16x16/apps/corvel.png.
        const std::filesystem::path file = hicolor / (name + "x" + name) / "apps" / "corvel.png";
        // With an error code the check reports failure instead of throwing, so a missing size is
        // skipped; with none found the icon stays null.
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) {
            icon.addFile(QFile::decodeName(QByteArray::fromStdString(file.native())), QSize(size, size));
        }
    }
    return icon;
}

QIcon load()
{
    // share/corvel holds the resources; the icon theme is its sibling, share/icons.
    return fromFolder(ResourceFolder::path().parent_path() / "icons" / "hicolor");
}

} // namespace corvel::AppIcon
