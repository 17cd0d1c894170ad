#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace corvel {

/// Why path data could not be read, at an offset counted in user-perceived characters from 0.
class SVGPathError : public std::runtime_error {
public:
    enum class Cause {
        unexpectedCharacter, // a letter that is not a path command; `character` holds it
        missingNumber, // a number or an arc flag was needed; `command` is the command in effect
        noCommand, // a number or other non-letter stands where no command is in effect
    };

    static SVGPathError unexpectedCharacter(std::string character, std::int64_t offset);
    static SVGPathError missingNumber(char command, std::int64_t offset);
    static SVGPathError noCommand(std::int64_t offset);

    Cause cause() const noexcept { return m_cause; }
    /// The offending character as UTF-8; empty unless the cause is `unexpectedCharacter`.
    const std::string& character() const noexcept { return m_character; }
    /// The command letter; NUL unless the cause is `missingNumber`.
    char command() const noexcept { return m_command; }
    std::int64_t offset() const noexcept { return m_offset; }

    friend bool operator==(const SVGPathError& a, const SVGPathError& b) noexcept
    {
        return a.m_cause == b.m_cause && a.m_character == b.m_character && a.m_command == b.m_command
               && a.m_offset == b.m_offset;
    }

private:
    SVGPathError(Cause cause, std::string character, char command, std::int64_t offset);

    Cause m_cause;
    std::string m_character;
    char m_command;
    std::int64_t m_offset;
};

} // namespace corvel
