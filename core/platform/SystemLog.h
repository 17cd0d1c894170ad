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

/// Like `errorLine`, followed in the same write by the `more` lines, escaped as `line` is, one each,
/// for a report that spans several lines; each line also goes to the system log.
void errorLines(std::string_view category, std::string_view line, const std::vector<std::string>& more);

/// `text` with a backslash as "\\", a line feed as "\n", and each byte of every other control
/// character as "\x" and two lower-case hex digits: the C0 controls, DEL, the C1 controls (U+0080
/// to U+009F, and the bytes 0x80 to 0x9F where they are not part of a UTF-8 sequence) and the line
/// and paragraph separators U+2028 and U+2029. Everything else, other bytes above 0x7F included,
/// stays as it is, so that the escapes read back to the text.
std::string escaped(std::string_view text);

/// An elapsed time as the log lines write it: seconds as a decimal number, a blank and "seconds".
std::string secondsText(std::chrono::nanoseconds elapsed);

} // namespace SystemLog

} // namespace corvel
