/*
 * Guards the store with an flock on a lock file. tryAcquire opens the file and makes one attempt,
 * acquire repeats that until a deadline, and the StoreLock they return owns the descriptor until
 * release or destruction.
 */
#include "platform/StoreLock.h"

#include "platform/ContinuousClock.h"

#include <cerrno>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace corvel {

namespace {

std::string describe(StoreLockError::Cause cause, const std::filesystem::path& path, int error)
{
    const char* what = cause == StoreLockError::Cause::cannotOpen ? "cannot open the store lock file"
                                                                  : "cannot lock the store lock file";
    return std::string(what) + ": " + path.string() + ": " + std::strerror(error);
}

int lockWithoutWaiting(int fd)
{
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

} // namespace

// The base class is initialised first, so describe reads the path before it is moved into m_path.
StoreLockError::StoreLockError(Cause cause, std::filesystem::path path, int error)
    : std::runtime_error(describe(cause, path, error))
    , m_cause(cause)
    , m_path(std::move(path))
    , m_error(error)
{ }

std::unique_ptr<StoreLock> StoreLock::tryAcquire(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        throw StoreLockError(StoreLockError::Cause::cannotOpen, path, errno);
    }
    // The error is kept as a value because the close below may overwrite errno.
    const int error = lockWithoutWaiting(fd);
    if (error == 0) {
        return std::unique_ptr<StoreLock>(new StoreLock(fd));
    }
    ::close(fd);
    if (error == EWOULDBLOCK) {
        return nullptr;
    }
    throw StoreLockError(StoreLockError::Cause::cannotLock, path, error);
}

std::unique_ptr<StoreLock> StoreLock::acquire(
    const std::filesystem::path& path, std::chrono::nanoseconds timeout, std::chrono::nanoseconds pollInterval)
{
    const auto deadline = ContinuousClock::now() + timeout;
    while (true) {
        if (auto lock = tryAcquire(path)) {
            return lock;
        }
        // Checked after the attempt, so a timeout of 0 still tries once. With a timeout of 100 ms
        // and an interval of 40 ms, the tries come at about 0, 40, 80 and 120 ms.
        if (ContinuousClock::now() >= deadline) {
            return nullptr;
        }
        std::this_thread::sleep_for(pollInterval);
    }
}

StoreLock::~StoreLock()
{
    release();
}

void StoreLock::release() noexcept
{
    std::lock_guard lock(m_mutex);
    // A second close could hit an unrelated file that was given the same number since.
    if (m_descriptor < 0) {
        return;
    }
    ::flock(m_descriptor, LOCK_UN);
    ::close(m_descriptor);
    m_descriptor = -1;
}

int StoreLock::descriptor() const noexcept
{
    std::lock_guard lock(m_mutex);
    // The number is good only until release runs, perhaps on another thread.
    return m_descriptor;
}

} // namespace corvel
