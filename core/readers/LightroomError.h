#pragma once

#include <stdexcept>
#include <string>

namespace corvel {

/// Why a Lightroom library could not be read.
class LightroomError : public std::runtime_error {
public:
    enum class Cause {
        unsupportedSchemaVersion, // the catalogue's format version is not one Corvel reads; see `version`
        noAccountFolder, // the package holds no account folder with a catalogue
        notACatalog, // the database has no usable `schemaVersion`
        catalogChangedDuringCopy, // the catalogue's files kept changing on every copy attempt
        catalogNotAFile, // the catalogue or a companion file is a folder, a pipe, a link or lies outside the library
    };

    explicit LightroomError(Cause cause, std::string version = {});

    Cause cause() const noexcept { return m_cause; }
    /// The version found in the catalogue, for `unsupportedSchemaVersion`; empty otherwise.
    const std::string& version() const noexcept { return m_version; }

    friend bool operator==(const LightroomError& a, const LightroomError& b)
    {
        return a.m_cause == b.m_cause && a.m_version == b.m_version;
    }

private:
    Cause m_cause;
    std::string m_version;
};

} // namespace corvel
