#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "readers/ConfinedFile.h"
#include "readers/MovieReaders.h"
#include "store/MediaItem.h"

namespace corvel {

/// Why the container of a video was not read.
enum class VideoReadError {
    notOpen, ///< the file could not be opened
    unreadableContainer, ///< none of the usual containers could be read from it
    boxesOverLimits, ///< more boxes, boxes nested deeper, a larger compressed header or a costlier index
                     ///< of fragments than a real movie holds: refused unread
    declined, ///< libavformat declined it on limits of its own (more streams than it takes, an
              ///< allocation it refuses)
    tookTooLong, ///< its read went past the time limit, and the reader was stopped
    neededTooMuchMemory, ///< its read went past the reader's memory bound, and the reader was stopped
    readerStopped, ///< the reader ended while reading it, and so did another after it
    readerUnavailable, ///< no movie reader could be had
};

/// What the container of one video tells: its duration and its creation date (Apple's local
/// creation date as written, else the container's creation time in the machine's zone).
struct VideoDetails {
    std::optional<double> duration; ///< seconds, present only when within `ValueRanges::duration`
    std::optional<std::string> creationDate; ///< local time, "2024-05-01T14:03:09"
    bool readable = false; ///< whether the container could be opened at all
    std::optional<VideoReadError> error = std::nullopt; ///< why not, when it could not
};

/// A video's item and whether it is to be read again at the next scan (see
/// `VideoDetailsReader::isPassing`). A video whose container cannot be read still gives an item,
/// without the details, so that nothing is lost.
struct VideoRead {
    MediaItem item;
    bool readAgain = false;
};

/// A video's duration and creation date, read by a movie reader of `MovieReaders`: libavformat and
/// the walk over the movie's boxes run there, in a process of their own, never in this one. A video
/// is never unreadable: whatever cannot be read within the reader's bounds stays absent.
namespace VideoDetailsReader {

/// Whether a video that `error` kept from being read is to be read again at the next scan: it was
/// not read for a reason of the reader or of the moment (a reader that could not be had or stopped,
/// a time limit that a busy machine or a slow disk may have reached, a file that could not be
/// opened), not of its own bytes.
bool isPassing(VideoReadError error);

/// The details of the file, which must be a regular file and not a link.
VideoDetails load(const std::filesystem::path& file, MovieReaders& readers);

/// The details of a file already opened, read through its descriptor alone.
VideoDetails load(const ConfinedFile& file, MovieReaders& readers);

/// The details a reader's answer tells, checked again in this process: the reader parsed an
/// untrusted file. A duration past `ValueRanges::duration` is left out.
VideoDetails detailsOf(const MovieAnswer& answer);

/// The video item of the file: file name, upper-case extension as format, file size, and the
/// duration and creation date as capture date.
MediaItem videoItem(const std::filesystem::path& file, std::string sourceItemId, MovieReaders& readers);

/// The same for the file `relative` below the folder descriptor `folder`, opened with
/// `ConfinedFile::open`: nothing outside the folder is ever read. A video that took too long, needed
/// too much memory, was declined by libavformat or stopped its reader is logged with the reason.
/// Safe from several threads.
VideoRead readVideo(int folder, const std::filesystem::path& relative, std::string sourceItemId, MovieReaders& readers);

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

/// An ISO 8601 date and time in the short form that means the same moment to `localDateText`:
/// its wall-clock time and its zone as "Z" or "+0200", without fractions of a second; no zone when
/// it was written without one. "2024-05-01T12:03:09.000000Z" gives "2024-05-01T12:03:09Z". Absent
/// when the text is not such a date. The movie reader answers with it, so that a date of any length
/// fits its answer and only this process turns it into the machine's time.
std::optional<std::string> momentText(std::string_view text);

} // namespace VideoDetailsReader

} // namespace corvel
