#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace corvel {

/// One regular file found in a scanned folder, with the directory facts that decide whether its
/// stored item can be reused.
struct FolderFile {
    /// The time given to a file whose modification time cannot be read: 0001-01-01 00:00:00 UTC.
    static constexpr double distantPast = -62135769600.0;

    /// The path below the folder, "/"-separated, valid UTF-8; the item's source item id.
    std::string relativePath;
    /// Size in bytes; 0 when it cannot be read.
    std::int64_t size = 0;
    /// Content modification time in seconds since 1970-01-01 00:00:00 UTC.
    double modified = distantPast;

    friend bool operator==(const FolderFile&, const FolderFile&) = default;
};

/// One future item: a file, or a RAW file with its JPEG twin.
struct FolderGroup {
    FolderFile primary;
    std::optional<FolderFile> twin;
    bool isVideo = false;

    std::int64_t fileCount() const { return twin ? 2 : 1; }

    friend bool operator==(const FolderGroup&, const FolderGroup&) = default;
};

} // namespace corvel
