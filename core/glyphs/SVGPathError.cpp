/*
 * Builds the errors of the path parser. The named constructors fill in what their cause needs and
 * leave the rest empty or NUL, so equality can compare all the fields whatever the cause. The
 * message is composed once, during construction.
 */
#include "glyphs/SVGPathError.h"

namespace corvel {

namespace {

std::string describe(SVGPathError::Cause cause, const std::string& character, char command, std::int64_t offset)
{
    std::string what;
    switch (cause) {
    case SVGPathError::Cause::unexpectedCharacter:
        what = "unexpected character '" + character + "' in path data";
        break;
    case SVGPathError::Cause::missingNumber:
        what = std::string("missing number for path command ") + command;
        break;
    case SVGPathError::Cause::noCommand:
        what = "path data without a command";
        break;
    }
    // Gives, for instance, "missing number for path command L at offset 1".
    return what + " at offset " + std::to_string(offset);
}

} // namespace

// The base class is initialized before the members, so `describe` reads `character` before it is
// moved from.
SVGPathError::SVGPathError(Cause cause, std::string character, char command, std::int64_t offset)
    : std::runtime_error(describe(cause, character, command, offset))
    , m_cause(cause)
    , m_character(std::move(character))
    , m_command(command)
    , m_offset(offset)
{ }

SVGPathError SVGPathError::unexpectedCharacter(std::string character, std::int64_t offset)
{
    return SVGPathError(Cause::unexpectedCharacter, std::move(character), '\0', offset);
}

SVGPathError SVGPathError::missingNumber(char command, std::int64_t offset)
{
    return SVGPathError(Cause::missingNumber, {}, command, offset);
}

SVGPathError SVGPathError::noCommand(std::int64_t offset)
{
    return SVGPathError(Cause::noCommand, {}, '\0', offset);
}

} // namespace corvel
