#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

namespace corvel {

/// The lock file could not be used at all. Unlike a lock held elsewhere, this is a real error:
/// the caller reports it instead of taking it for another running copy.
class StoreLockError : public std::runtime_error {
public:
    enum class Cause {
        cannotOpen, // the lock file cannot be opened or created
        cannotLock, // the file opened but the lock call failed for a reason other than "held"
    };

    StoreLockError(Cause cause, std::filesystem::path path, int error);

    Cause cause() const noexcept { return m_cause; }
    const std::filesystem::path& path() const noexcept { return m_path; }
    /// The errno of the failed call.
    int error() const noexcept { return m_error; }

private:
    Cause m_cause;
    std::filesystem::path m_path;
    int m_error;
};

/// An exclusive advisory lock (flock) on the store's lock file, held for as long as the object
/// lives or until `release`. The lock belongs to the open file, so a second lock of the same
/// process on the same path is refused like one of another process; the kernel drops it when the
/// process ends. The file's content is never read or written.
class StoreLock {
public:
    /// Takes the lock without waiting; null when another open file holds it. Throws
    /// `StoreLockError` when the file cannot be opened or locked for any other reason.
    static std::unique_ptr<StoreLock> tryAcquire(const std::filesystem::path& path);

    /// Tries at once, then every `pollInterval` until `timeout` has passed; null when the lock
    /// stayed held. At least one attempt is made. Blocks the calling thread; a `StoreLockError`
    /// ends the wait at once.
    static std::unique_ptr<StoreLock> acquire(
        const std::filesystem::path& path, std::chrono::nanoseconds timeout, std::chrono::nanoseconds pollInterval);

    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
    ~StoreLock();

    /// Gives the lock up and closes the file; later calls do nothing. Safe from several threads.
    void release() noexcept;

    /// The open descriptor, or -1 once released.
    int descriptor() const noexcept;

private:
    explicit StoreLock(int descriptor) : m_descriptor(descriptor) { }

    mutable std::mutex m_mutex;
    int m_descriptor;
};

} // namespace corvel
