#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "store/MediaItem.h"

namespace corvel {

/// What the folder source asks of the image-header reader, the video reader and the country
/// lookup, gathered in one value so that a scan's file reading can be swapped as a whole.
struct FolderFileReaders {
    struct Country {
        /// Empty when the country has no ISO code.
        std::string code;
        std::string name;
    };

    struct VideoDetails {
        /// Positive seconds, else absent.
        std::optional<double> duration;
        /// The creation date as a 19-character local date-time text, else absent.
        std::optional<std::string> creationDate;
    };

    /// Whether the file's name extension names an image type the header reader can read.
    std::function<bool(const std::filesystem::path&)> isSupportedImage;
    /// Whether the file's name extension names a camera RAW type.
    std::function<bool(const std::filesystem::path&)> isRaw;
    /// The header of the file as an item with the given source item id; absent when unreadable.
    std::function<std::optional<MediaItem>(const std::filesystem::path&, const std::string&)> readImage;
    /// A video's duration and creation date; never fails, leaving absent what cannot be loaded.
    std::function<VideoDetails(const std::filesystem::path&)> videoDetails;
    /// The country at a position, if any.
    std::function<std::optional<Country>(double latitude, double longitude)> country;
};

} // namespace corvel
