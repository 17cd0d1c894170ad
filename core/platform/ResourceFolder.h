#pragma once

#include <filesystem>

namespace corvel {

/// Where Corvel's read-only resources lie: share/corvel beside the bin folder of the running
/// program, as installed and as the build lays itself out, so a copy moved to another prefix still
/// finds them.
namespace ResourceFolder {

/// The resource folder of the running program.
std::filesystem::path path();

/// The resource folder of the program at `executable`.
std::filesystem::path forExecutable(const std::filesystem::path& executable);

} // namespace ResourceFolder

} // namespace corvel
