#pragma once

#include <stdexcept>
#include <string>

namespace corvel {

/// Why the assets of a photo library could not be listed.
class PhotoLibraryError : public std::runtime_error {
public:
    enum class Cause {
        noAccess, // no library chosen, or the chosen one cannot be read
        unknownSchema, // the library's database lacks a table or column the listing needs
        unreadable, // the library's database could not be copied or read
    };

    PhotoLibraryError(Cause cause, std::string detail)
        : std::runtime_error(detail)
        , m_cause(cause)
        , m_detail(std::move(detail))
    { }

    Cause cause() const noexcept { return m_cause; }
    const std::string& detail() const noexcept { return m_detail; }

private:
    Cause m_cause;
    std::string m_detail;
};

} // namespace corvel
