#pragma once

#include <filesystem>
#include <string_view>

namespace corvel::AtomicFile {

/// Replaces `file` with `contents` so that a reader sees either the old or the new file whole:
/// a temporary file beside it, flushed to disk, then renamed over it. Creates the parent folder.
/// Throws `DefaultsError` naming the path and the reason.
void write(const std::filesystem::path& file, std::string_view contents);

} // namespace corvel::AtomicFile
