/*
 * Turns a video into a media item with its capture date and duration, by handing an open file to
 * the movie readers and interpreting their answer. readVideo and videoItem open the file and go
 * through readOpened, which calls load; load passes an answer to detailsOf or records a failure as
 * an error. An error does not lose the item, which keeps its name, format and, when the file
 * opened, its size. The date functions all parse through writtenDate and differ in what they do
 * with the zone.
 */
#include "readers/VideoDetailsReader.h"

#include <charconv>
#include <ctime>
#include <system_error>

#include "platform/SystemLog.h"
#include "readers/ImageTypes.h"
#include "readers/ValueRanges.h"
#include "store/DateTimeText.h"

namespace corvel::VideoDetailsReader {

namespace {

// Reads a run of exactly `digits` decimal digits at `offset`.
std::optional<int> fixedNumber(std::string_view text, std::size_t offset, std::size_t digits)
{
    if (offset + digits > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    const char* first = text.data() + offset;
    const auto result = std::from_chars(first, first + digits, value);
    // from_chars takes a leading minus and stops early at a non-digit, so "-1" and "1a" would
    // otherwise pass as two-digit numbers.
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

// Tells three cases apart: no zone gives a Zone that is not present, a well-formed one gives its
// offset, and anything else gives nothing, which makes writtenDate refuse the whole text.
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
    // "-03:30" gives -(3 * 3600 + 30 * 60) = -12600; the sign covers the minutes too.
    return Zone{true, sign * (*hours * 3600L + *minutes * 60L)};
}

// Days since 1970-01-01 of a proleptic Gregorian date.
long daysFromCivil(int year, int month, int day)
{
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last in its year.
    year -= month <= 2 ? 1 : 0;
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long yearOfEra = year - era * 400;
    // Days before the month, counted from March as 0, plus the day: April is 1 and gives (153 + 2)
    // / 5 = 31.
    const long dayOfYear = (153L * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 400 years have 146097 days, and 719468 days lie between 1 March of year 0 and 1970-01-01.
    // For 2000-03-01: 5 * 146097 + 0 - 719468 = 11017.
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
        // Fractions of a second are dropped, not rounded: ".999Z" leaves "Z".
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

// A zone as "Z" or "+0200".
std::string zoneText(long seconds)
{
    if (seconds == 0) {
        return "Z";
    }
    // The sign is set apart so that both parts are non-negative: -12600 becomes 210 minutes, then
    // 3 and 30, and "-0330".
    const long minutes = (seconds < 0 ? -seconds : seconds) / 60;
    std::string text(1, seconds < 0 ? '-' : '+');
    for (const long part : {minutes / 60, minutes % 60}) {
        text += static_cast<char>('0' + part / 10);
        text += static_cast<char>('0' + part % 10);
    }
    return text;
}

VideoDetails unread(VideoReadError error)
{
    VideoDetails details;
    details.error = error;
    return details;
}

VideoReadError errorOf(MovieReaders::Failure failure)
{
    switch (failure) {
    case MovieReaders::Failure::tookTooLong:
        return VideoReadError::tookTooLong;
    case MovieReaders::Failure::neededTooMuchMemory:
        return VideoReadError::neededTooMuchMemory;
    case MovieReaders::Failure::stopped:
        return VideoReadError::readerStopped;
    case MovieReaders::Failure::unavailable:
        break;
    }
    return VideoReadError::readerUnavailable;
}

// A time limit as "5 s" or "0.5 s".
std::string secondsText(std::chrono::milliseconds limit)
{
    char buffer[32];
    const double seconds = std::chrono::duration<double>(limit).count();
    // Writes the shortest form that reads back as the same number, so 5000 ms gives "5" and 500 ms
    // "0.5"; 32 characters hold any double.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, seconds).ptr;
    return std::string(buffer, end) + " s";
}

// Why a video that was not read is worth a line in the log; absent for the plain failures a
// damaged or foreign file gives, which leave its item without details as a video without them has.
std::optional<std::string> reasonToLog(VideoReadError error, std::chrono::milliseconds timeLimit)
{
    switch (error) {
    case VideoReadError::tookTooLong:
        return "took longer than " + secondsText(timeLimit) + " to read";
    case VideoReadError::neededTooMuchMemory:
        return "needed more memory than a movie's details take";
    case VideoReadError::readerStopped:
        return "the movie reader stopped";
    case VideoReadError::declined:
        return "could not be read";
    case VideoReadError::notOpen:
    case VideoReadError::unreadableContainer:
    case VideoReadError::boxesOverLimits:
    case VideoReadError::readerUnavailable:
        break;
    }
    return std::nullopt;
}

// The file name, format and size come from the listing and the open descriptor, even when the
// container cannot be read.
VideoRead readOpened(
    const ConfinedFile& file, const std::filesystem::path& name, std::string sourceItemId, MovieReaders& readers)
{
    VideoRead read{MediaItem(std::move(sourceItemId), MediaKind::video)};
    read.item.fileName = name.filename().string();
    read.item.fileFormat = ImageTypes::fileFormat(name);
    if (file.isOpen()) {
        read.item.fileSize = file.size();
    }
    VideoDetails details = load(file, readers);
    if (const auto reason = details.error ? reasonToLog(*details.error, readers.limits().time) : std::nullopt) {
        SystemLog::errorLine("scan", "video not read: " + name.string() + ": " + *reason);
    }
    read.item.captureDate = std::move(details.creationDate);
    read.item.duration = details.duration;
    // Set only by a passing error; a readable video without a date or duration is not marked.
    read.readAgain = details.error && isPassing(*details.error);
    return read;
}

} // namespace

// Whether a later attempt at the same file may go better. Failures put down to the content, and
// running over the memory limit, count as lasting. Without a default label, compilers can warn
// about an enumerator left out.
bool isPassing(VideoReadError error)
{
    switch (error) {
    case VideoReadError::notOpen:
    case VideoReadError::tookTooLong:
    case VideoReadError::readerStopped:
    case VideoReadError::readerUnavailable:
        return true;
    case VideoReadError::unreadableContainer:
    case VideoReadError::boxesOverLimits:
    case VideoReadError::declined:
    case VideoReadError::neededTooMuchMemory:
        break;
    }
    return false;
}

VideoDetails detailsOf(const MovieAnswer& answer)
{
    switch (answer.outcome) {
    case MovieAnswer::Outcome::read:
        break;
    case MovieAnswer::Outcome::unreadable:
        return unread(VideoReadError::unreadableContainer);
    case MovieAnswer::Outcome::overLimits:
        return unread(VideoReadError::boxesOverLimits);
    case MovieAnswer::Outcome::tookTooLong:
        return unread(VideoReadError::tookTooLong);
    case MovieAnswer::Outcome::neededTooMuchMemory:
        return unread(VideoReadError::neededTooMuchMemory);
    case MovieAnswer::Outcome::declined:
        return unread(VideoReadError::declined);
    }
    VideoDetails details;
    details.readable = true;
    // A duration out of range is dropped alone; the video still counts as readable and keeps its
    // date.
    details.duration = ValueRanges::duration(answer.duration);
    // The Apple date is preferred and keeps its clock time as written. The creation time is the
    // fallback, also when the Apple date does not parse, and is moved into the machine's zone.
    if (answer.appleDate) {
        details.creationDate = clockDateText(*answer.appleDate);
    }
    if (!details.creationDate && answer.creationTime) {
        details.creationDate = localDateText(*answer.creationTime);
    }
    return details;
}

// Gives the moment in the machine's own zone: "2021-07-01T12:00:00Z" becomes 14:00 on a machine
// two hours ahead of UTC. Without a zone no moment is known, so the clock time is returned
// unchanged.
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

// Keeps the clock time as written, so "2021-07-01T23:30:00-07:00" stays on 1 July whatever the
// machine's zone. The zone is dropped but must still be well formed.
std::optional<std::string> clockDateText(std::string_view text)
{
    std::optional<WrittenDate> date = writtenDate(text);
    return date ? std::optional(std::move(date->clock)) : std::nullopt;
}

// Keeps the zone next to the clock time, so the text still names one moment; a text without a zone
// stays without one.
std::optional<std::string> momentText(std::string_view text)
{
    const std::optional<WrittenDate> date = writtenDate(text);
    if (!date) {
        return std::nullopt;
    }
    return date->zone.present ? date->clock + zoneText(date->zone.seconds) : date->clock;
}

VideoDetails load(const std::filesystem::path& file, MovieReaders& readers)
{
    return load(ConfinedFile::openPath(file), readers);
}

VideoDetails load(const ConfinedFile& file, MovieReaders& readers)
{
    if (!file.isOpen()) {
        return unread(VideoReadError::notOpen);
    }
    const MovieReaders::Read read = readers.read(file.descriptor(), file.size());
    // The result holds either a failure of the reading itself or an answer; an answer can still
    // report an outcome other than read, which detailsOf turns into an error.
    if (const auto* failure = std::get_if<MovieReaders::Failure>(&read)) {
        return unread(errorOf(*failure));
    }
    return detailsOf(std::get<MovieAnswer>(read));
}

MediaItem videoItem(const std::filesystem::path& file, std::string sourceItemId, MovieReaders& readers)
{
    // Passes on only the file name, so a log line shows no folder, and drops readAgain.
    return readOpened(ConfinedFile::openPath(file), file.filename(), std::move(sourceItemId), readers).item;
}

VideoRead readVideo(int folder, const std::filesystem::path& relative, std::string sourceItemId, MovieReaders& readers)
{
    // The relative path goes along as the name, so log lines show where in the folder the video
    // lies.
    return readOpened(ConfinedFile::open(folder, relative), relative, std::move(sourceItemId), readers);
}

} // namespace corvel::VideoDetailsReader
