#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <vector>

namespace corvel {

/// The tile photos kept on disk between launches: under `root`, one folder per source id (its
/// canonical decimal text) holding 1.jpg, 2.jpg, … in stack order. A plain value; every operation
/// is a synchronous file-system call with no cache.
class TilePhotoFiles {
public:
    using Thumbnail = std::vector<std::uint8_t>;

    explicit TilePhotoFiles(std::filesystem::path root) : m_root(std::move(root)) { }

    /// "Tile Photos" in the user's cache folder.
    static std::filesystem::path defaultRoot();

    const std::filesystem::path& root() const noexcept { return m_root; }

    /// The source's ".jpg" files in stack order (by the number before ".jpg"); empty when the
    /// source has no readable set.
    std::vector<std::filesystem::path> urls(std::int64_t sourceId) const;

    /// The ids of the source folders under the root, ascending; empty when the root is missing.
    std::vector<std::int64_t> savedSourceIds() const;

    /// True when the root lists nothing or cannot be read.
    bool isEmpty() const;

    /// Replaces the source's set by `thumbnails` in one step, through a staging folder: a failed
    /// save leaves the old set untouched unless the final move failed. Throws
    /// `std::filesystem::filesystem_error`.
    void save(const std::vector<Thumbnail>& thumbnails, std::int64_t sourceId) const;

    /// Removes the source's set; errors are ignored.
    void remove(std::int64_t sourceId) const;

    /// Removes every entry of the root but the folders of `keep`; errors are ignored.
    void prune(const std::set<std::int64_t>& keep) const;

    /// Removes the root with everything in it; errors are ignored.
    void removeAll() const noexcept;

private:
    std::filesystem::path setFolder(std::int64_t sourceId) const;

    std::filesystem::path m_root;
};

} // namespace corvel
