#pragma once

#include <stdexcept>
#include <string>

namespace corvel {

/// A change to the defaults that could not be written to disk.
class DefaultsError : public std::runtime_error {
public:
    enum class Cause {
        cannotWrite, // the file or its folder cannot be written
        invalidText, // a key or text value is not valid UTF-8, which the file cannot hold
    };

    DefaultsError(Cause cause, std::string path, std::string reason)
        : std::runtime_error("cannot save settings to " + path + ": " + reason)
        , m_cause(cause)
        , m_path(std::move(path))
        , m_reason(std::move(reason))
    { }

    Cause cause() const noexcept { return m_cause; }
    const std::string& path() const noexcept { return m_path; }
    const std::string& reason() const noexcept { return m_reason; }

private:
    Cause m_cause;
    std::string m_path;
    std::string m_reason;
};

} // namespace corvel
