#include "share/FileWriter.h"

#include <QSaveFile>

#include <cerrno>
#include <system_error>

#include <unistd.h>

namespace corvel {

FileWriteError FileWriteError::fromErrno(int error)
{
    const bool full = error == ENOSPC || error == EDQUOT;
    return {full ? Cause::diskFull : Cause::other, std::generic_category().message(error)};
}

FileWriter::FileWriter() : m_write(::write)
{ }

FileWriter::FileWriter(WriteCall write) : m_write(std::move(write))
{ }

std::optional<FileWriteError> FileWriter::write(const QString& path, const QByteArray& bytes) const
{
    // The bytes go through the descriptor, not QIODevice, so that a failure keeps its errno: the
    // file's error string alone cannot tell a full disk from any other failure. A QSaveFile that
    // is not committed removes its temporary file.
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        return errno != 0 ? FileWriteError::fromErrno(errno)
                          : FileWriteError{FileWriteError::Cause::other, file.errorString().toStdString()};
    }
    const char* next = bytes.constData();
    auto left = static_cast<std::size_t>(bytes.size());
    while (left > 0) {
        const ssize_t written = m_write(file.handle(), next, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return FileWriteError::fromErrno(errno);
        }
        if (written == 0) {
            return FileWriteError{FileWriteError::Cause::other, "the disk took none of the bytes"};
        }
        next += written;
        left -= static_cast<std::size_t>(written);
    }
    // A file system that cannot sync (EINVAL) still holds the bytes.
    if (::fsync(file.handle()) != 0 && errno != EINVAL) {
        return FileWriteError::fromErrno(errno);
    }
    if (!file.commit()) {
        return FileWriteError{FileWriteError::Cause::other, file.errorString().toStdString()};
    }
    return std::nullopt;
}

} // namespace corvel
