#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace corvel {

/// Copies the SQLite database `source`, with its "-wal" and "-shm" files, into `folder` under
/// `name` while no other program changes it; returns the copy's path.
using DatabaseCopy = std::function<std::filesystem::path(
    const std::filesystem::path& source, const std::filesystem::path& folder, const std::string& name)>;

/// The stable copy of the Lightroom reader, with three attempts.
DatabaseCopy stableDatabaseCopy();

/// A private folder for one copy of a foreign database: `<root>/<prefix><UUID>`, created with mode
/// 0700 (the root too, when missing) and removed with everything in it when the value ends.
class PhotosWorkFolder {
public:
    /// Throws `FolderError` when the folder cannot be made.
    PhotosWorkFolder(const std::filesystem::path& root, const std::string& prefix);
    PhotosWorkFolder(const PhotosWorkFolder&) = delete;
    PhotosWorkFolder& operator=(const PhotosWorkFolder&) = delete;
    ~PhotosWorkFolder();

    const std::filesystem::path& path() const noexcept { return m_path; }

    /// A new random (version 4) UUID in its upper-case 36-character text form.
    static std::string randomUuid();

private:
    std::filesystem::path m_path;
};

} // namespace corvel
