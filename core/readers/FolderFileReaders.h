#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "readers/FileHeaderReader.h"
#include "readers/VideoDetailsReader.h"
#include "store/MediaItem.h"

namespace corvel {

/// What the folder source asks of the image-header reader, the video reader and the country
/// lookup, gathered in one value so that a scan's file reading can be swapped as a whole.
struct FolderFileReaders {
    /// Whether the file's name extension names an image type the header reader can read.
    std::function<bool(const std::filesystem::path&)> isSupportedImage;
    /// Whether the file's name extension names a camera RAW type.
    std::function<bool(const std::filesystem::path&)> isRaw;
    /// The header of the file `relative` below the folder descriptor as an item with the given
    /// source item id; absent when unreadable. Called from several threads at once.
    std::function<std::optional<FileHeaderReader::FileHeader>(
        int folder, const std::string& relative, const std::string& id)>
        readImage;
    /// The item of the video file `relative` below the folder descriptor; never fails, leaving
    /// absent what cannot be loaded and saying whether the container could be read. Called from
    /// several threads at once.
    std::function<VideoRead(int folder, const std::string& relative, const std::string& id)> readVideo;
    /// Fills the item's country from its position when it has a position and no country.
    std::function<void(MediaItem&)> fillCountry;
    /// Called once the whole folder is listed and before any file is read; empty outside tests,
    /// which swap files for links or pipes here.
    std::function<void()> afterListing;
    /// How many files a scan may read at once. Above 1, the three readers above are called from
    /// that many threads together and must be safe for it.
    std::size_t readThreads = 1;

    /// The image-header reader, the video reader and the shared country lookup, on as many threads
    /// as the machine has processors (at least 2, at most 8). The video reader's movie readers
    /// (`MovieReaders`) live as long as the last copy of these readers.
    static FolderFileReaders standard();
};

} // namespace corvel
