#pragma once

#include <string_view>

namespace corvel {

/// Writes one line to the system log (syslog, ident "Corvel"), with its category in front, at the
/// default level. Safe from any thread.
void systemLog(std::string_view category, std::string_view line);

/// Writes "Corvel: " + `line` and a line feed to standard error in one write.
void standardErrorLine(std::string_view line);

} // namespace corvel
