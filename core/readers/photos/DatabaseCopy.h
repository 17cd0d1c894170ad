#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace corvel {

/// Copies the SQLite database `relative` below the package `root`, with its "-wal" and "-shm"
/// files, into `folder` under `name` while no other program changes it; returns the copy's path.
/// Nothing outside the package is read.
using DatabaseCopy = std::function<std::filesystem::path(const std::filesystem::path& root,
    const std::filesystem::path& relative, const std::filesystem::path& folder, const std::string& name)>;

/// The stable copy of the Lightroom reader, with three attempts.
DatabaseCopy stableDatabaseCopy();

} // namespace corvel
