#pragma once

#include <QString>

#include <optional>

namespace corvel {

/// The version line of the about section: "Version 0.1.0 (42) · Direct download"; a part that is
/// unknown reads "?".
namespace VersionLine {

QString text(const std::optional<QString>& version, const std::optional<QString>& build);

/// The line of this build: its version and the build number it was given when configured.
QString text();

} // namespace VersionLine

} // namespace corvel
