/*
 * Turns a failure to open the store or to take its lock into text for the user. A store error
 * carries a cause, which selects the advice that ends its message; a lock error carries a system
 * error number, whose description is quoted instead.
 */
#include "shell/StartupFailure.h"

#include <QFile>

#include <cstring>

namespace corvel::StartupFailure {

namespace {

QString whatToDo(StoreError::Cause cause)
{
    // There is no default branch, so a compiler that checks enum switches can point out a cause
    // added without advice.
    switch (cause) {
    case StoreError::Cause::cannotOpen:
        return QStringLiteral("Check that its folder exists and that you may write to it, then start Corvel again.");
    case StoreError::Cause::notADatabase:
    case StoreError::Cause::corrupt:
        return QStringLiteral("The file is damaged. Quit, move it out of its folder (Corvel then starts with an empty "
                              "library and your photos are not affected) and start Corvel again.");
    case StoreError::Cause::newerSchema:
        return QStringLiteral("It was last used by a newer version of Corvel. Install that version, then start Corvel "
                              "again.");
    case StoreError::Cause::busy:
        return QStringLiteral("Another program is using it. Close that program, then start Corvel again.");
    case StoreError::Cause::diskFull:
        return QStringLiteral("The disk is full. Make room on it, then start Corvel again.");
    case StoreError::Cause::migrationFailed:
        return QStringLiteral("Check that there is free space on this computer, then start Corvel again.");
    }
    // Reached only by a value outside the cases above; the message then ends after its second
    // sentence.
    return {};
}

} // namespace

QString title()
{
    return QStringLiteral("Corvel cannot open its library");
}

QString message(const StoreError& error)
{
    // The path is held as bytes in the file system's encoding, so `decodeName` converts it for
    // display. With the cause `busy`, the text names the file, says nothing was changed, then asks
    // to close the other program.
    return QStringLiteral("Corvel could not open the file “")
           + QFile::decodeName(QByteArray::fromStdString(error.path()))
           + QStringLiteral("”. Nothing was changed in it. ") + whatToDo(error.cause());
}

QString message(const StoreLockError& error)
{
    // `strerror` answers in the encoding of the C locale, hence `fromLocal8Bit`; for EACCES the
    // colon is typically followed by “Permission denied”.
    return QStringLiteral("Corvel could not use the file “")
           + QFile::decodeName(QByteArray::fromStdString(error.path().native()))
           + QStringLiteral("”, which keeps a second copy of Corvel from using the library at the same time: ")
           + QString::fromLocal8Bit(std::strerror(error.error()))
           + QStringLiteral(". Check that you may write to its folder, then start Corvel again.");
}

} // namespace corvel::StartupFailure
