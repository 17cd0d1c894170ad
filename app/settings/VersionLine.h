#pragma once

#include <QString>

#include <optional>

namespace corvel {

/// The version line of the about section: "Version 0.1.0 (42) · Direct download"; a part that is
/// unknown reads "?".
namespace VersionLine {

QString text(const std::optional<QString>& version, const std::optional<QString>& build);

/// The line of this build: its version and its build number (given, or counted from git).
QString text();

} // namespace VersionLine

} // namespace corvel
