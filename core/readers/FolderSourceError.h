#pragma once

#include <stdexcept>
#include <string>

namespace corvel {

/// Why a folder could not be scanned at all. Thrown before any item is emitted, so that a rescan of
/// a folder that is gone (an unmounted disk, a renamed folder) never replaces its stored items by
/// nothing.
class FolderSourceError : public std::runtime_error {
public:
    enum class Cause {
        missing, // nothing exists at the folder's path
        notAFolder, // the path names something other than a folder
        unreadable, // the folder exists but its entries cannot be listed
    };

    FolderSourceError(Cause cause, std::string path, int errorNumber);

    Cause cause() const noexcept { return m_cause; }
    const std::string& path() const noexcept { return m_path; }
    /// The system's error number, for the log.
    int errorNumber() const noexcept { return m_errorNumber; }

private:
    Cause m_cause;
    std::string m_path;
    int m_errorNumber;
};

} // namespace corvel
