/*
 * Finds the name shown for a source: a fixed one for every kind but a folder, which tries its
 * location, then its stored name, then a fixed word.
 */
#include "common/SourceTitle.h"

namespace corvel {

QString sourceTitle(SourceKind kind, const std::optional<std::filesystem::path>& location, std::string_view recordName)
{
    switch (kind) {
    case SourceKind::lightroom:
        return QStringLiteral("Lightroom");
    case SourceKind::applePhotos:
        return QStringLiteral("Apple Photos");
    case SourceKind::sample:
        return QStringLiteral("Sample");
    case SourceKind::folder:
        break;
    }
    if (location) {
        return displayText(*location);
    }
    if (!recordName.empty()) {
        return QString::fromUtf8(recordName.data(), static_cast<qsizetype>(recordName.size()));
    }
    return QStringLiteral("Folder");
}

QString displayText(const std::filesystem::path& path)
{
    std::filesystem::path name = path.filename();
    // A trailing slash leaves the filename empty: "/photos/trip/" has the parent "/photos/trip",
    // which gives "trip".
    if (name.empty()) {
        name = path.parent_path().filename();
    }
    return QString::fromUtf8(name.native().data(), static_cast<qsizetype>(name.native().size()));
}

} // namespace corvel
