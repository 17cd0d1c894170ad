#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "readers/ConfinedFile.h"
#include "store/MediaItem.h"

namespace corvel {

/// Why the container of a video was not read.
enum class VideoReadError {
    notOpen, ///< the file could not be opened
    unreadableContainer, ///< none of the usual containers could be read from it within the time limit
    boxesOverLimits, ///< more boxes, boxes nested deeper, a larger compressed header or a costlier index
                     ///< of fragments than a real movie holds: refused unread
};

/// What the container of one video tells: its duration and its creation date (Apple's local
/// creation date as written, else the container's creation time in the machine's zone).
struct VideoDetails {
    std::optional<double> duration; ///< seconds, present only when greater than 0
    std::optional<std::string> creationDate; ///< local time, "2024-05-01T14:03:09"
    bool readable = false; ///< whether the container could be opened at all
    std::optional<VideoReadError> error = std::nullopt; ///< why not, when it could not
};

/// A video's item, and whether its container could be opened at all. An unreadable video still
/// gives an item, so that nothing is lost; the caller counts it.
struct VideoRead {
    MediaItem item;
    bool readable = false;
};

/// Reads a video's duration and creation date through libavformat, synchronously. A file whose
/// boxes go past the limits of `MovieBoxes` is refused before libavformat sees it. A video is never
/// unreadable: whatever cannot be read within the time limit stays absent. Only regular local files
/// are opened, through the file protocol and the usual video containers.
namespace VideoDetailsReader {

inline constexpr std::chrono::milliseconds kDefaultTimeLimit{5000};

/// The details of the file, which must be a regular file and not a link; reading stops when the
/// time limit has passed.
VideoDetails load(const std::filesystem::path& file, std::chrono::milliseconds timeLimit = kDefaultTimeLimit);

/// The details of a file already opened, read through its descriptor alone.
VideoDetails load(const ConfinedFile& file, std::chrono::milliseconds timeLimit = kDefaultTimeLimit);

/// The video item of the file: file name, upper-case extension as format, file size, and the
/// duration and creation date as capture date.
MediaItem videoItem(const std::filesystem::path& file, std::string sourceItemId,
    std::chrono::milliseconds timeLimit = kDefaultTimeLimit);

/// The same for the file `relative` below the folder descriptor `folder`, opened with
/// `ConfinedFile::open`: nothing outside the folder is ever read. Safe from several threads.
VideoRead readVideo(int folder, const std::filesystem::path& relative, std::string sourceItemId,
    std::chrono::milliseconds timeLimit = kDefaultTimeLimit);

/// An ISO 8601 date and time ("2024-05-01T12:03:09.000000Z", "2024-05-01T14:03:09+0200") written
/// in the machine's time zone as "2024-05-01T14:03:09"; a text without a zone is taken as local
/// time already. Absent when the text is not such a date, or when the machine's time of it falls
/// outside the calendar of `ValueRanges::isDateTime`. For a moment in UTC, such as the container's
/// creation time.
std::optional<std::string> localDateText(std::string_view text);

/// The wall-clock time an ISO 8601 date and time names, its zone dropped: "2019-01-20T13:55:05-0800"
/// gives "2019-01-20T13:55:05" on every machine. Absent when the text is not such a date. For a
/// local time written with its own offset, such as Apple's creation date.
std::optional<std::string> clockDateText(std::string_view text);

} // namespace VideoDetailsReader

} // namespace corvel
