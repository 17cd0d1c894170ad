#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace corvel {

/// Path data as a sequence of user-perceived characters, so that positions and offsets count what
/// a person sees. Text that is plain ASCII is split by bytes, a CR LF pair being one character.
class PathCharacters {
public:
    explicit PathCharacters(std::string_view text);

    std::size_t size() const noexcept { return m_characters.size(); }
    std::string_view operator[](std::size_t index) const noexcept { return m_characters[index]; }

    /// The character at `index` when it is exactly the one ASCII byte `c`; past the end, never.
    bool is(std::size_t index, char c) const noexcept;
    /// The ASCII byte of a one-byte character, else NUL; NUL also past the end.
    char ascii(std::size_t index) const noexcept;
    bool isDigit(std::size_t index) const noexcept;
    bool isWhitespace(std::size_t index) const noexcept;
    bool isLetter(std::size_t index) const noexcept;

private:
    std::vector<std::string_view> m_characters;
};

} // namespace corvel
