/*
 * Cuts path data into characters once, at construction, and then answers questions about them by
 * index. ASCII text takes a plain byte split, other text goes through ICU's grapheme rules. The
 * characters are slices of the caller's text, which must outlive the object. The named tests
 * accept an index past the end, so a parser can look ahead without checking the size.
 */
#include "glyphs/PathCharacters.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>

namespace corvel {

namespace {

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void splitAscii(std::string_view text, std::vector<std::string_view>& out)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Takes CR LF as one character, as the grapheme rules do, so both ways of splitting count
        // alike.
        const std::size_t length = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
        out.push_back(text.substr(i, length));
        i += length - 1;
    }
}

// Grapheme clusters over the UTF-8 bytes themselves, so each character stays a slice of the text;
// ill-formed bytes are read as U+FFFD.
void splitGraphemes(std::string_view text, std::vector<std::string_view>& out)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UText, decltype(&utext_close)> utext(
        utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status), &utext_close);
    std::unique_ptr<icu::BreakIterator> iterator(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // If ICU can't set up its iterator, the text is split by bytes, and offsets in non-ASCII text
    // then count bytes.
    if (U_FAILURE(status)) {
        splitAscii(text, out);
        return;
    }
    iterator->setText(utext.get(), status);
    std::size_t start = 0;
    for (int32_t end = iterator->next(); end != icu::BreakIterator::DONE; end = iterator->next()) {
        // Boundaries come as byte offsets, since the `UText` was opened over UTF-8.
        const auto stop = static_cast<std::size_t>(end);
        out.push_back(text.substr(start, stop - start));
        start = stop;
    }
}

// A character is classified by its first code point alone: an "e" with a combining accent is a
// letter, though `ascii` gives NUL for it.
UChar32 firstCodePoint(std::string_view character)
{
    int32_t offset = 0;
    UChar32 c = 0;
    U8_NEXT(reinterpret_cast<const uint8_t*>(character.data()), offset, static_cast<int32_t>(character.size()), c);
    return c < 0 ? 0xFFFD : c;
}

} // namespace

PathCharacters::PathCharacters(std::string_view text)
{
    // A character takes at least one byte, so this is enough room.
    m_characters.reserve(text.size());
    if (isAscii(text)) {
        splitAscii(text, m_characters);
    } else {
        splitGraphemes(text, m_characters);
    }
}

bool PathCharacters::is(std::size_t index, char c) const noexcept
{
    return index < m_characters.size() && m_characters[index].size() == 1 && m_characters[index][0] == c;
}

char PathCharacters::ascii(std::size_t index) const noexcept
{
    if (index >= m_characters.size() || m_characters[index].size() != 1) {
        return '\0';
    }
    const char c = m_characters[index][0];
    // A one-byte slice can still be a stray byte of ill-formed text, hence the second check.
    return static_cast<unsigned char>(c) < 0x80 ? c : '\0';
}

bool PathCharacters::isDigit(std::size_t index) const noexcept
{
    const char c = ascii(index);
    return c >= '0' && c <= '9';
}

bool PathCharacters::isWhitespace(std::size_t index) const noexcept
{
    return index < m_characters.size() && u_isUWhiteSpace(firstCodePoint(m_characters[index]));
}

bool PathCharacters::isLetter(std::size_t index) const noexcept
{
    return index < m_characters.size() && u_hasBinaryProperty(firstCodePoint(m_characters[index]), UCHAR_ALPHABETIC);
}

} // namespace corvel
