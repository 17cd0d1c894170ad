#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace corvel {

/// Corvel's one log: the system log (syslog, ident "Corvel"), each line led by the area it comes
/// from ("scan", "tilePhotos", "defaults"), and Corvel's own lines on standard error. Safe from any
/// thread. Logged texts often carry names from users' files, so control characters in them are
/// written as escapes (`escaped`): a file name can never start a line of its own.
namespace SystemLog {

/// One message of an area to the system log.
void write(std::string_view category, std::string_view message);

/// "Corvel: " + `line` and a line feed on standard error, in one write; the same line goes to the
/// system log under `category`.
void errorLine(std::string_view category, std::string_view line);

/// Like `errorLine`, followed in the same write by the `more` lines as they are, one line each,
/// for a report that spans several lines; each line also goes to the system log.
void errorLines(std::string_view category, std::string_view line, const std::vector<std::string>& more);

/// `text` with a line feed as "\n" and every other C0 control character and DEL as "\x" and two
/// lower-case hex digits; everything else, other bytes above 0x7F included, as it is.
std::string escaped(std::string_view text);

/// An elapsed time as the log lines write it: seconds as a decimal number, a blank and "seconds".
std::string secondsText(std::chrono::nanoseconds elapsed);

} // namespace SystemLog

} // namespace corvel
