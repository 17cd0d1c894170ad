/*
 * Gives each read its own folder name and uses `flock` on the working directory to tell abandoned
 * folders from live ones. The constructor makes and opens the directory, tries for the exclusive
 * lock to sweep, settles on a shared lock and only then picks the name. The descriptor in `m_lock`
 * carries that lock until the destructor has deleted the folder, so a sweep elsewhere cannot meet
 * a folder still in use.
 */
#include "readers/WorkFolder.h"

#include "platform/RandomUuid.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace corvel {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void throwSystemError(const char* what, const fs::path& path)
{
    throw fs::filesystem_error(what, path, std::error_code(errno, std::generic_category()));
}

// Accepts the 8-4-4-4-12 form in upper-case hex only; a folder named with lower-case digits does
// not match and survives the sweep.
bool isUuidText(std::string_view text)
{
    if (text.size() != 36) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
        if (hyphen ? c != '-' : !hex) {
            return false;
        }
    }
    return true;
}

// Removes folders named prefix + UUID; only called while this process holds the exclusive lock, so
// none of them belongs to a running read.
void removeLeftovers(const fs::path& workingDirectory, const std::string& prefix)
{
    std::error_code ec;
    for (fs::directory_iterator it(workingDirectory, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0 || !isUuidText(std::string_view(name).substr(prefix.size()))) {
            continue;
        }
        std::error_code kind;
        // `symlink_status` does not follow links, so a link with a matching name stays, and so
        // does its target.
        if (it->symlink_status(kind).type() == fs::file_type::directory) {
            std::error_code ignored;
            fs::remove_all(it->path(), ignored);
        }
    }
}

void makeWorkingDirectory(const fs::path& workingDirectory)
{
    std::error_code ec;
    if (fs::is_directory(workingDirectory, ec)) {
        return;
    }
    fs::create_directories(workingDirectory.parent_path(), ec);
    // The last level is made with `mkdir` to set its mode. EEXIST passes because another process
    // may have made the directory since the check above; if a plain file has the name, the later
    // `open` with O_DIRECTORY fails.
    if (::mkdir(workingDirectory.c_str(), 0700) != 0 && errno != EEXIST) {
        throwSystemError("cannot create the working directory", workingDirectory);
    }
}

} // namespace

WorkFolder::WorkFolder(const fs::path& workingDirectory, const std::string& prefix)
{
    makeWorkingDirectory(workingDirectory);
    m_lock = ::open(workingDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_lock < 0) {
        throwSystemError("cannot open the working directory", workingDirectory);
    }
    if (::flock(m_lock, LOCK_EX | LOCK_NB) == 0) {
        removeLeftovers(workingDirectory, prefix);
    }
    // Turning the exclusive lock into a shared one may let another read sweep in between; it finds
    // nothing of ours, since our folder does not exist yet.
    while (::flock(m_lock, LOCK_SH) != 0) {
        if (errno != EINTR) {
            // `close` may overwrite errno, which `throwSystemError` reads.
            const int error = errno;
            ::close(m_lock);
            errno = error;
            throwSystemError("cannot lock the working directory", workingDirectory);
        }
    }
    m_path = workingDirectory / (prefix + randomUuid());
}

WorkFolder::~WorkFolder()
{
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
    ::close(m_lock);
}

} // namespace corvel
