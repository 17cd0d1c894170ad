#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace corvel {

/// Corvel's one log: the system log (syslog, ident "Corvel"), each line led by the area it comes
/// from ("scan", "tilePhotos", "defaults"), and Corvel's own lines on standard error. Safe from any
/// thread.
namespace SystemLog {

/// One message of an area to the system log.
void write(std::string_view category, std::string_view message);

/// "Corvel: " + `line` and a line feed on standard error, in one write; the same line goes to the
/// system log under `category`.
void errorLine(std::string_view category, std::string_view line);

/// An elapsed time as the log lines write it: seconds as a decimal number, a blank and "seconds".
std::string secondsText(std::chrono::nanoseconds elapsed);

} // namespace SystemLog

} // namespace corvel
