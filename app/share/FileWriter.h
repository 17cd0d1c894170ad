#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include <sys/types.h>

namespace corvel {

/// Why bytes did not reach their file.
struct FileWriteError {
    enum class Cause {
        diskFull, ///< no space is left on the disk, or the user's share of it is used up
        other,
    };

    Cause cause = Cause::other;
    /// The system's own words, for the log.
    std::string detail;

    /// The error of a failed system call, from its `errno`.
    static FileWriteError fromErrno(int error);
};

/// Writes a file whole or not at all: into a temporary file beside it that replaces it only once
/// every byte is on the disk. A failure leaves nothing behind: no part of the new file, and the
/// old one as it was.
class FileWriter {
public:
    /// One write(2). A test puts a failing one in its place, as a full disk would fail.
    using WriteCall = std::function<ssize_t(int descriptor, const char* bytes, std::size_t size)>;

    FileWriter();
    explicit FileWriter(WriteCall write);

    std::optional<FileWriteError> write(const QString& path, const QByteArray& bytes) const;

private:
    WriteCall m_write;
};

} // namespace corvel
