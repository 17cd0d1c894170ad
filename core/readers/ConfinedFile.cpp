/*
 * Turns a path into a descriptor for a regular file below a given folder and reads the content
 * through that descriptor. The kernel's confined lookup is tried first, and a walk component by
 * component takes over where that call is unavailable. The helpers report failure as -1 with the
 * reason in errno, which must stay untouched until the caller has turned it into a problem.
 */
#include "readers/ConfinedFile.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace corvel {

namespace {

// O_NOFOLLOW refuses a link as the last component, and O_NONBLOCK keeps the open of a pipe from
// waiting for a writer.
constexpr int fileFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

ConfinedFile::Problem problemOf(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return ConfinedFile::Problem::missing;
    case ELOOP:
    case EXDEV:
        return ConfinedFile::Problem::leadsOutside;
    default:
        return ConfinedFile::Problem::cannotOpen;
    }
}

// Links inside the path are followed only while they stay below the folder; the kernel checks
// that as it resolves, so nothing can be swapped in between a check and the open.
int openBeneath(int folder, const char* relative)
{
    open_how how{};
    how.flags = static_cast<std::uint64_t>(fileFlags);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    return static_cast<int>(::syscall(SYS_openat2, folder, relative, &how, sizeof how));
}

// For kernels without openat2: every component is opened without following any link at all.
int openComponentwise(int folder, const std::filesystem::path& relative)
{
    FileDescriptor current;
    int at = folder;
    // Needs at least one component, which openConfined ensures.
    const std::filesystem::path::iterator last = std::prev(relative.end());
    for (auto it = relative.begin(); it != relative.end(); ++it) {
        const std::string name = it->string();
        if (name == "..") {
            errno = EXDEV;
            return -1;
        }
        if (it == last) {
            return ::openat(at, name.c_str(), fileFlags);
        }
        FileDescriptor next(::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.isOpen()) {
            return -1;
        }
        current = std::move(next);
        // For a/b/c.jpg the walk opens a below the folder, b below a, then c.jpg below b;
        // `current` must keep owning the descriptor that `at` borrows.
        at = current.get();
    }
    errno = ENOENT;
    return -1;
}

int openConfined(int folder, const std::filesystem::path& relative)
{
    if (relative.empty() || relative.is_absolute()) {
        errno = relative.empty() ? ENOENT : EXDEV;
        return -1;
    }
    const int descriptor = openBeneath(folder, relative.c_str());
    // ENOSYS means a kernel without the call, and a sandbox's filter may answer EPERM instead; any
    // other error is final.
    if (descriptor >= 0 || (errno != ENOSYS && errno != EPERM)) {
        return descriptor;
    }
    // Normalising turns a/../b into b, so a ".." that remains leads upwards and is refused by the
    // walk.
    return openComponentwise(folder, relative.lexically_normal());
}

} // namespace

ConfinedFile ConfinedFile::failed(int error)
{
    return ConfinedFile(problemOf(error), error);
}

FileDescriptor ConfinedFile::openFolder(const std::filesystem::path& folder)
{
    return FileDescriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

ConfinedFile ConfinedFile::open(int folder, const std::filesystem::path& relative)
{
    FileDescriptor descriptor(openConfined(folder, relative));
    if (!descriptor.isOpen()) {
        return failed(errno);
    }
    // Asked of the descriptor rather than the path, so type and size belong to the very file that
    // was opened.
    struct stat info { };
    if (::fstat(descriptor.get(), &info) != 0) {
        return failed(errno);
    }
    if (!S_ISREG(info.st_mode)) {
        return ConfinedFile(Problem::notAFile, 0);
    }
    return ConfinedFile(std::move(descriptor), static_cast<std::int64_t>(info.st_size));
}

ConfinedFile ConfinedFile::openPath(const std::filesystem::path& file)
{
    const std::filesystem::path parent = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const FileDescriptor folder = openFolder(parent);
    if (!folder.isOpen()) {
        return failed(errno);
    }
    return open(folder.get(), file.filename());
}

std::optional<std::vector<std::uint8_t>> ConfinedFile::readAll(std::size_t limit) const
{
    if (!isOpen() || m_size < 0 || static_cast<std::uint64_t>(m_size) > limit) {
        return std::nullopt;
    }
    // One byte past the limit tells a file that grew since it was opened.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(m_size) + 1);
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        // pread takes its offset as an argument and leaves the descriptor's own position alone, so
        // concurrent reads do not disturb each other.
        const ssize_t count
            = ::pread(m_descriptor.get(), bytes.data() + filled, bytes.size() - filled, static_cast<off_t>(filled));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return std::nullopt;
        }
        if (count == 0) {
            break;
        }
        filled += static_cast<std::size_t>(count);
        // With size and limit both 100 the buffer holds 101 bytes; a file that grew fills the last
        // one and is refused.
        if (filled > limit) {
            return std::nullopt;
        }
    }
    bytes.resize(filled);
    return bytes;
}

} // namespace corvel
