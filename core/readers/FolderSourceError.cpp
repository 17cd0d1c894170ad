/*
 * Builds the exception's message from the cause, the path and the system's text for the error
 * number, as in "not a folder: /a (Not a directory)" for ENOTDIR on Linux.
 */
#include "readers/FolderSourceError.h"

#include <cstring>

namespace corvel {

namespace {

std::string describe(FolderSourceError::Cause cause, const std::string& path, int errorNumber)
{
    const char* what = "folder cannot be read";
    switch (cause) {
    case FolderSourceError::Cause::missing:
        what = "folder is missing";
        break;
    case FolderSourceError::Cause::notAFolder:
        what = "not a folder";
        break;
    case FolderSourceError::Cause::unreadable:
        break;
    }
    return std::string(what) + ": " + path + " (" + std::strerror(errorNumber) + ")";
}

} // namespace

// The base class is initialized first, so describe reads path before m_path takes over its
// contents.
FolderSourceError::FolderSourceError(Cause cause, std::string path, int errorNumber)
    : std::runtime_error(describe(cause, path, errorNumber))
    , m_cause(cause)
    , m_path(std::move(path))
    , m_errorNumber(errorNumber)
{ }

} // namespace corvel
