#pragma once

#include <filesystem>
#include <string>

namespace corvel {

/// The private folder in which one read of a foreign database keeps its copy: named by a prefix
/// ("lightroom-", "photos-") and a new random UUID inside a working directory, removed with
/// everything in it when the value goes away, whatever the way out.
///
/// While it exists it holds a shared lock on the working directory. Making one first tries for
/// the exclusive lock: when no other read of this or another process holds a folder there, the
/// folders with the same prefix that crashed reads left behind are removed.
class WorkFolder {
public:
    /// Creates the working directory when missing (mode 0700), sweeps leftovers, and chooses the
    /// folder's name; the folder itself is made by whoever fills it (see `LightroomLibrary::copyStable`).
    /// Throws `std::filesystem::filesystem_error` when the working directory cannot be used.
    WorkFolder(const std::filesystem::path& workingDirectory, const std::string& prefix);
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    ~WorkFolder();

    const std::filesystem::path& path() const noexcept { return m_path; }

private:
    int m_lock = -1;
    std::filesystem::path m_path;
};

} // namespace corvel
