#pragma once

#include <stdexcept>
#include <string>

namespace corvel {

/// Why the camera details of a Photos library package could not be read.
class PhotosDatabaseError : public std::runtime_error {
public:
    enum class Cause {
        unknownSchema, // the database lacks a table or column; the detail names what
        notAPhotosLibrary, // the package has no "database/Photos.sqlite"
        changedDuringCopy, // the database kept changing while it was copied
        unreadable, // a file or folder of the package or of the work folder could not be used; the detail says which
                    // and why
        databaseFailed, // SQLite could not open or query the copy; the detail is its message
    };

    PhotosDatabaseError(Cause cause, std::string detail = {})
        : std::runtime_error(detail.empty() ? "Photos library database" : detail)
        , m_cause(cause)
        , m_detail(std::move(detail))
    { }

    Cause cause() const noexcept { return m_cause; }
    const std::string& detail() const noexcept { return m_detail; }

    friend bool operator==(const PhotosDatabaseError& a, const PhotosDatabaseError& b)
    {
        return a.m_cause == b.m_cause && a.m_detail == b.m_detail;
    }

private:
    Cause m_cause;
    std::string m_detail;
};

} // namespace corvel
