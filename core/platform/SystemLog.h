#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace corvel {

/// Corvel's one log: the system log (syslog, ident "Corvel"), each line led by the area it comes
/// from ("scan", "tilePhotos", "defaults"), and Corvel's own lines on standard error. Safe from any
/// thread. Logged texts often carry names from users' files, so control characters, invisible marks
/// and bytes that are not UTF-8 in them are written as escapes (`escaped`): a file name can never
/// start a line of its own, turn the line around or make it unreadable as UTF-8.
namespace SystemLog {

/// One message of an area to the system log.
void write(std::string_view category, std::string_view message);

/// "Corvel: " + `line` and a line feed on standard error, in one write; the same line goes to the
/// system log under `category`.
void errorLine(std::string_view category, std::string_view line);

/// Like `errorLine`, followed in the same write by the `more` lines, escaped as `line` is, one each,
/// for a report that spans several lines; each line also goes to the system log.
void errorLines(std::string_view category, std::string_view line, const std::vector<std::string>& more);

/// `text` with a backslash as "\\", a line feed as "\n", and as "\x" and two lower-case hex digits
/// each byte of: the other C0 controls, DEL, the C1 controls (U+0080 to U+009F), the line and
/// paragraph separators U+2028 and U+2029, every format character (Unicode's category Cf, as ICU
/// knows it: the bidirectional controls, the zero-width characters, the soft hyphen, the byte order
/// mark, the invisible operators, the tag characters and the like), the Hangul fillers (U+115F,
/// U+1160, U+3164, U+FFA0), and every byte that is not part of well-formed UTF-8 (a Latin-1 name, a
/// cut sequence). Everything else stays as it is, so that the result is valid UTF-8, shows in the
/// order it was written, and its escapes read back to the text.
std::string escaped(std::string_view text);

/// An elapsed time as the log lines write it: seconds as a decimal number, a blank and "seconds".
std::string secondsText(std::chrono::nanoseconds elapsed);

} // namespace SystemLog

} // namespace corvel
