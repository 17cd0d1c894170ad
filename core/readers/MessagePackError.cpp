/*
 * Builds the decoder's exception, whose message joins a phrase for the cause with the byte offset,
 * while both stay available as values.
 */
#include "readers/MessagePackError.h"

#include <string>

namespace corvel {

namespace {

std::string describe(MessagePackError::Cause cause, std::int64_t offset)
{
    // Starts empty so that a cause outside the listed ones still gives a valid string.
    const char* what = "";
    switch (cause) {
    case MessagePackError::Cause::truncated:
        what = "truncated MessagePack";
        break;
    case MessagePackError::Cause::reservedByte:
        what = "reserved MessagePack byte";
        break;
    case MessagePackError::Cause::trailingBytes:
        what = "bytes after the MessagePack value";
        break;
    case MessagePackError::Cause::tooDeep:
        what = "MessagePack nested too deeply";
        break;
    case MessagePackError::Cause::outOfMemory:
        what = "MessagePack too large for memory";
        break;
    }
    // A truncated document reads "truncated MessagePack at offset 12".
    return std::string(what) + " at offset " + std::to_string(offset);
}

} // namespace

MessagePackError::MessagePackError(Cause cause, std::int64_t offset)
    : std::runtime_error(describe(cause, offset))
    , m_cause(cause)
    , m_offset(offset)
{ }

} // namespace corvel
