#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "readers/LightroomLibrary.h"

namespace corvel {

/// The preview images Lightroom keeps inside a library, found for a few catalogue documents so
/// that a tile never opens a full-size photo. The catalogue and Lightroom's preview index are read
/// from private copies in a work folder, never in place: Lightroom may be writing them.
class LightroomPreviews {
public:
    /// `accountFolder` as `LightroomLibrary::locate` gives it; the copies go into a fresh work folder
    /// inside `workingDirectory`. `copyFile` lets a caller observe or stand in for each copy.
    LightroomPreviews(std::filesystem::path accountFolder, std::filesystem::path workingDirectory,
        LightroomLibrary::CopyFile copyFile = {});

    /// The preview file of every id (a document's full id) that has a usable one: its smallest
    /// rendition of at least `targetLongSide` pixels, else its largest. Never throws: a missing,
    /// changing or unreadable database, or a preview outside the account folder, gives fewer entries.
    std::unordered_map<std::string, std::filesystem::path> readPreviews(const std::vector<std::string>& ids) const;

    /// The part of a stored rendition path after the last "/<account folder name>/", when it is
    /// not empty and has no ".." piece: the file lies there inside the account folder.
    static std::optional<std::string> renditionRest(std::string_view storedPath, std::string_view accountName);

    static constexpr double targetLongSide = 480;
    static constexpr const char* previewsFileName = "previews.db";
    static constexpr const char* workFolderPrefix = "previews-";

private:
    /// The existing regular file for a stored path, inside the account folder once links are
    /// followed.
    std::optional<std::filesystem::path> safeFile(const std::string& storedPath) const;

    std::filesystem::path m_accountFolder;
    std::filesystem::path m_workingDirectory;
    LightroomLibrary::CopyFile m_copyFile;
};

} // namespace corvel
