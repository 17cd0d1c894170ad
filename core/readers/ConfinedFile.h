#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/FileDescriptor.h"

namespace corvel {

/// A regular file opened below a folder the user chose (a scanned folder, a library package),
/// then read only through its descriptor. Opening never follows a link out of that folder, never
/// follows a link in the last path component, never blocks (a pipe or a device is refused once
/// opened) and never leaks the descriptor into a child process. Safe from any thread.
class ConfinedFile {
public:
    enum class Problem {
        missing, // nothing by that name, or a path component is not a folder
        notAFile, // a folder, a pipe, a device or another non-regular file
        leadsOutside, // a link in the path leads out of the folder, or the last component is a link
        cannotOpen, // any other failure (permissions, too many open files)
    };

    /// The folder that confines later opens. A link naming the folder itself is followed: the
    /// user chose it. Not open when the folder cannot be opened.
    static FileDescriptor openFolder(const std::filesystem::path& folder);

    /// Opens `relative` below the folder descriptor `folder`.
    static ConfinedFile open(int folder, const std::filesystem::path& relative);

    /// Opens a file named by its full path, confined to its own parent folder: the last component
    /// must be a regular file, not a link.
    static ConfinedFile openPath(const std::filesystem::path& file);

    bool isOpen() const noexcept { return m_descriptor.isOpen(); }
    /// Why the file is not open; absent when it is.
    std::optional<Problem> problem() const noexcept { return m_problem; }
    /// The system's error number behind `problem`, 0 when there is none.
    int error() const noexcept { return m_error; }
    int descriptor() const noexcept { return m_descriptor.get(); }
    /// The size when the file was opened, in bytes.
    std::int64_t size() const noexcept { return m_size; }

    /// The whole content, when the file holds at most `limit` bytes; absent when it holds more or
    /// cannot be read.
    std::optional<std::vector<std::uint8_t>> readAll(std::size_t limit) const;

private:
    static ConfinedFile failed(int error);
    ConfinedFile(Problem problem, int error) : m_problem(problem), m_error(error) { }
    ConfinedFile(FileDescriptor descriptor, std::int64_t size) : m_descriptor(std::move(descriptor)), m_size(size) { }

    FileDescriptor m_descriptor;
    std::optional<Problem> m_problem;
    int m_error = 0;
    std::int64_t m_size = 0;
};

} // namespace corvel
