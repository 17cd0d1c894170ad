#include "readers/VideoDetailsReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <memory>
#include <mutex>
#include <system_error>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
}

#include "readers/DescriptorAvio.h"
#include "readers/DescriptorIo.h"
#include "readers/ImageTypes.h"
#include "readers/MovieBoxes.h"
#include "readers/ValueRanges.h"
#include "store/DateTimeText.h"

namespace corvel::VideoDetailsReader {

namespace {

using Clock = std::chrono::steady_clock;

int deadlinePassed(void* opaque)
{
    return Clock::now() >= *static_cast<const Clock::time_point*>(opaque) ? 1 : 0;
}

struct InputCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};

// The container's duration, else the longest stream's.
std::optional<double> durationOf(const AVFormatContext& context)
{
    double seconds = 0;
    if (context.duration != AV_NOPTS_VALUE && context.duration > 0) {
        seconds = static_cast<double>(context.duration) / AV_TIME_BASE;
    } else {
        for (unsigned i = 0; i < context.nb_streams; ++i) {
            const AVStream& stream = *context.streams[i];
            if (stream.duration != AV_NOPTS_VALUE && stream.duration > 0) {
                seconds = std::max(seconds, static_cast<double>(stream.duration) * av_q2d(stream.time_base));
            }
        }
    }
    return seconds > 0 && std::isfinite(seconds) ? std::optional(seconds) : std::nullopt;
}

// Apple's key holds the local time of the place the video was taken, with that place's offset:
// its wall-clock time is the capture time wherever the video is read. The container's own creation
// time is a moment in UTC, which only the machine's zone can turn into a local time.
std::optional<std::string> creationDateOf(const AVFormatContext& context)
{
    const AVDictionaryEntry* apple = av_dict_get(context.metadata, "com.apple.quicktime.creationdate", nullptr, 0);
    if (auto date = apple != nullptr ? clockDateText(apple->value) : std::nullopt) {
        return date;
    }
    const AVDictionaryEntry* creation = av_dict_get(context.metadata, "creation_time", nullptr, 0);
    return creation != nullptr ? localDateText(creation->value) : std::nullopt;
}

// Reads a run of exactly `digits` decimal digits at `offset`.
std::optional<int> fixedNumber(std::string_view text, std::size_t offset, std::size_t digits)
{
    if (offset + digits > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    const char* first = text.data() + offset;
    const auto result = std::from_chars(first, first + digits, value);
    if (result.ec != std::errc() || result.ptr != first + digits || text[offset] == '-' || text[offset] == '+') {
        return std::nullopt;
    }
    return value;
}

// Seconds east of UTC written after the time: "Z", "+02:00", "+0200", "+02"; absent for no zone.
struct Zone {
    bool present = false;
    long seconds = 0;
};

std::optional<Zone> zoneOf(std::string_view rest)
{
    if (rest.empty()) {
        return Zone{};
    }
    if (rest == "Z") {
        return Zone{true, 0};
    }
    if (rest[0] != '+' && rest[0] != '-') {
        return std::nullopt;
    }
    const int sign = rest[0] == '-' ? -1 : 1;
    const auto hours = fixedNumber(rest, 1, 2);
    std::optional<int> minutes = 0;
    if (rest.size() == 6 && rest[3] == ':') {
        minutes = fixedNumber(rest, 4, 2);
    } else if (rest.size() == 5) {
        minutes = fixedNumber(rest, 3, 2);
    } else if (rest.size() != 3) {
        return std::nullopt;
    }
    if (!hours || !minutes || *hours > 14 || *minutes > 59) {
        return std::nullopt;
    }
    return Zone{true, sign * (*hours * 3600L + *minutes * 60L)};
}

// Days since 1970-01-01 of a proleptic Gregorian date.
long daysFromCivil(int year, int month, int day)
{
    year -= month <= 2 ? 1 : 0;
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long yearOfEra = year - era * 400;
    const long dayOfYear = (153L * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// An ISO 8601 date and time as written: the wall-clock time it names, in the item's form, and the
// zone it was written in.
struct WrittenDate {
    std::string clock;
    long secondsSinceEpoch = 0; // of the wall-clock time taken as UTC
    Zone zone;
};

std::optional<WrittenDate> writtenDate(std::string_view text)
{
    if (text.size() < 19 || text[4] != '-' || text[7] != '-' || (text[10] != 'T' && text[10] != ' ') || text[13] != ':'
        || text[16] != ':') {
        return std::nullopt;
    }
    const auto year = fixedNumber(text, 0, 4);
    const auto month = fixedNumber(text, 5, 2);
    const auto day = fixedNumber(text, 8, 2);
    const auto hour = fixedNumber(text, 11, 2);
    const auto minute = fixedNumber(text, 14, 2);
    const auto second = fixedNumber(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second
        || !ValueRanges::isDateTime(*year, *month, *day, *hour, *minute, *second)) {
        return std::nullopt;
    }
    std::string_view rest = text.substr(19);
    if (!rest.empty() && rest[0] == '.') {
        std::size_t end = 1;
        while (end < rest.size() && rest[end] >= '0' && rest[end] <= '9') {
            ++end;
        }
        rest.remove_prefix(end);
    }
    const auto zone = zoneOf(rest);
    if (!zone) {
        return std::nullopt;
    }
    return WrittenDate{dateTimeText(*year, *month, *day, *hour, *minute, *second),
        daysFromCivil(*year, *month, *day) * 86400L + *hour * 3600L + *minute * 60L + *second, *zone};
}

// The one file a video is read from is the descriptor it was opened as; references to other files
// (a QuickTime reference movie, a playlist) are never followed.
int refuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**)
{
    return AVERROR(EPERM);
}

// A file of millions of empty boxes would hold libavformat until the time limit; the walk over
// its box headers tells it in milliseconds.
bool boxesOverLimits(const ConfinedFile& file)
{
    DescriptorIo io(file.descriptor(), file.size(), "video");
    return io.open() == 0 && !MovieBoxes::withinLimits(io);
}

VideoDetails unread(VideoReadError error)
{
    VideoDetails details;
    details.error = error;
    return details;
}

// The file name, format and size come from the listing and the open descriptor, even when the
// container cannot be read.
VideoRead readOpened(const ConfinedFile& file, const std::filesystem::path& name, std::string sourceItemId,
    std::chrono::milliseconds timeLimit)
{
    VideoRead read{MediaItem(std::move(sourceItemId), MediaKind::video), false};
    read.item.fileName = name.filename().string();
    read.item.fileFormat = ImageTypes::fileFormat(name);
    if (file.isOpen()) {
        read.item.fileSize = file.size();
    }
    VideoDetails details = load(file, timeLimit);
    read.item.captureDate = std::move(details.creationDate);
    read.item.duration = details.duration;
    read.readable = details.readable;
    return read;
}

} // namespace

std::optional<std::string> localDateText(std::string_view text)
{
    const std::optional<WrittenDate> date = writtenDate(text);
    if (!date) {
        return std::nullopt;
    }
    if (!date->zone.present) {
        return date->clock;
    }
    const std::time_t instant = static_cast<std::time_t>(date->secondsSinceEpoch - date->zone.seconds);
    std::tm local{};
    if (localtime_r(&instant, &local) == nullptr) {
        return std::nullopt;
    }
    // The shift into the machine's zone can carry a moment at either end of the calendar past it.
    const int year = local.tm_year + 1900;
    if (!ValueRanges::isDateTime(year, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec)) {
        return std::nullopt;
    }
    return dateTimeText(year, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

std::optional<std::string> clockDateText(std::string_view text)
{
    std::optional<WrittenDate> date = writtenDate(text);
    return date ? std::optional(std::move(date->clock)) : std::nullopt;
}

VideoDetails load(const std::filesystem::path& file, std::chrono::milliseconds timeLimit)
{
    return load(ConfinedFile::openPath(file), timeLimit);
}

VideoDetails load(const ConfinedFile& file, std::chrono::milliseconds timeLimit)
{
    // Damaged files are common in photo folders; libavformat's complaints about them are not news.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    if (!file.isOpen()) {
        return unread(VideoReadError::notOpen);
    }
    if (boxesOverLimits(file)) {
        return unread(VideoReadError::boxesOverLimits);
    }
    Clock::time_point deadline = Clock::now() + timeLimit;
    const DescriptorAvio input(file.descriptor(), file.size(), deadline);
    AVFormatContext* raw = input.context() != nullptr ? avformat_alloc_context() : nullptr;
    if (raw == nullptr) {
        return unread(VideoReadError::unreadableContainer);
    }
    raw->pb = input.context();
    raw->flags |= AVFMT_FLAG_CUSTOM_IO;
    raw->interrupt_callback = AVIOInterruptCB{deadlinePassed, &deadline};
    raw->io_open = refuseNestedOpen;
    raw->probesize = 1 << 20;
    raw->max_analyze_duration = AV_TIME_BASE;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi,mpeg,mpegts,asf,flv,mxf", 0);
    // On failure avformat_open_input frees the context itself; it leaves unused options behind.
    const int opened = avformat_open_input(&raw, "", nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) {
        return unread(VideoReadError::unreadableContainer);
    }
    const std::unique_ptr<AVFormatContext, InputCloser> context(raw);
    return VideoDetails{durationOf(*context), creationDateOf(*context), true};
}

MediaItem videoItem(const std::filesystem::path& file, std::string sourceItemId, std::chrono::milliseconds timeLimit)
{
    return readOpened(ConfinedFile::openPath(file), file.filename(), std::move(sourceItemId), timeLimit).item;
}

VideoRead readVideo(
    int folder, const std::filesystem::path& relative, std::string sourceItemId, std::chrono::milliseconds timeLimit)
{
    return readOpened(ConfinedFile::open(folder, relative), relative.filename(), std::move(sourceItemId), timeLimit);
}

} // namespace corvel::VideoDetailsReader
