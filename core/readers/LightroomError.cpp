/*
 * Builds the message text for each cause of a failed Lightroom read; the version appears in the
 * text only for an unsupported schema version.
 */
#include "readers/LightroomError.h"

namespace corvel {

namespace {

std::string describe(LightroomError::Cause cause, const std::string& version)
{
    switch (cause) {
    case LightroomError::Cause::unsupportedSchemaVersion:
        return "unsupported Lightroom catalogue version " + version;
    case LightroomError::Cause::noAccountFolder:
        return "no Lightroom account folder with a catalogue";
    case LightroomError::Cause::notACatalog:
        return "not a Lightroom catalogue";
    case LightroomError::Cause::catalogChangedDuringCopy:
        return "the catalogue changed during every copy attempt";
    case LightroomError::Cause::catalogNotAFile:
        return "the catalogue is not a regular file inside the library";
    }
    // Reached only by a value outside the enumerators.
    return "Lightroom error";
}

} // namespace

// The base class is initialised first, so `describe` reads `version` before it is moved into the
// member.
LightroomError::LightroomError(Cause cause, std::string version)
    : std::runtime_error(describe(cause, version))
    , m_cause(cause)
    , m_version(std::move(version))
{ }

} // namespace corvel
