/*
 * Replaces a file by filling a temporary sibling, syncing it, renaming it over the target and then
 * syncing the folder. Until the rename the target is untouched, and a failure before or at that
 * step removes the temporary file and throws.
 */
#include "platform/AtomicFile.h"

#include "platform/DefaultsError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace corvel::AtomicFile {

namespace {

[[noreturn]] void fail(const std::filesystem::path& file, int error)
{
    throw DefaultsError(DefaultsError::Cause::cannotWrite, file.string(), std::strerror(error));
}

// A write may accept only part of the bytes, so the loop drops what was taken and goes on; an
// interrupted call is retried.
void writeAll(int fd, std::string_view contents, const std::filesystem::path& file)
{
    while (!contents.empty()) {
        const ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(file, errno);
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Makes the rename itself durable. Failure is ignored, because the new file is already in place.
void syncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

void write(const std::filesystem::path& file, std::string_view contents)
{
    const std::filesystem::path folder = file.parent_path();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        fail(folder, ec.value());
    }
    std::string name = ".";
    name += file.filename().string();
    name += ".XXXXXX";
    // mkstemp overwrites the six X characters in this buffer, which later names the file to rename
    // or unlink.
    std::string temporary = (folder / name).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        fail(file, errno);
    }
    try {
        writeAll(fd, contents, file);
        if (::fsync(fd) != 0) {
            fail(file, errno);
        }
    } catch (...) {
        ::close(fd);
        ::unlink(temporary.c_str());
        throw;
    }
    ::close(fd);
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        // Saved first because unlink may change errno.
        const int error = errno;
        ::unlink(temporary.c_str());
        fail(file, error);
    }
    syncFolder(folder);
}

} // namespace corvel::AtomicFile
