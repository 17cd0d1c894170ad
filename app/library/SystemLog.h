#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace corvel {

/// The system log (syslog, ident "Corvel") and Corvel's own lines on standard error.
namespace SystemLog {

/// One message of an area ("scan", "tilePhotos") to the system log, the area leading the line.
void write(std::string_view category, std::string_view message);

/// One line on standard error, written as given: the caller's text begins "Corvel: ". A line feed
/// is added.
void errorLine(std::string_view line);

/// An elapsed time as the log lines write it: seconds as a decimal number, a blank and "seconds".
std::string secondsText(std::chrono::nanoseconds elapsed);

} // namespace SystemLog

} // namespace corvel
