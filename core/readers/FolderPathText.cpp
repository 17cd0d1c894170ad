/*
 * Checks, composes and changes the case of UTF-8 names through ICU. Pure ASCII is handled without
 * ICU in the mapping functions; other text is converted to UTF-16, mapped and converted back.
 * These functions do not validate, so isValidUtf8 has to come first for bytes of unknown origin:
 * ICU's conversion replaces ill-formed sequences with U+FFFD, which could make different names
 * equal.
 */
#include "readers/FolderPathText.h"

#include <algorithm>

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace corvel::FolderPathText {

namespace {

icu::UnicodeString toUnicode(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
}

std::string toUtf8(const icu::UnicodeString& text)
{
    std::string result;
    text.toUTF8String(result);
    return result;
}

} // namespace

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isValidUtf8(std::string_view bytes)
{
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto length = static_cast<std::int32_t>(bytes.size());
    std::int32_t offset = 0;
    while (offset < length) {
        UChar32 c = 0;
        // Moves offset past the sequence it decodes and makes c negative when that is ill-formed:
        // C3 A9 (é) advances it by 2, while a lone C3 at the end fails.
        U8_NEXT(data, offset, length, c);
        if (c < 0) {
            return false;
        }
    }
    return true;
}

std::string canonical(std::string_view text)
{
    if (isAscii(text)) {
        return std::string(text);
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    // Without the normalizer the text comes back unchanged, so the result is then not surely
    // composed.
    if (U_FAILURE(status)) {
        return std::string(text);
    }
    const icu::UnicodeString normalized = nfc->normalize(toUnicode(text), status);
    return U_FAILURE(status) ? std::string(text) : toUtf8(normalized);
}

std::string lowercased(std::string_view text)
{
    if (isAscii(text)) {
        std::string result(text);
        std::transform(result.begin(), result.end(), result.begin(),
            [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
        return result;
    }
    icu::UnicodeString unicode = toUnicode(text);
    unicode.toLower(icu::Locale::getRoot());
    return toUtf8(unicode);
}

std::string uppercased(std::string_view text)
{
    if (isAscii(text)) {
        std::string result(text);
        std::transform(result.begin(), result.end(), result.begin(),
            [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; });
        return result;
    }
    icu::UnicodeString unicode = toUnicode(text);
    // The result can have more letters than the input: ß becomes SS.
    unicode.toUpper(icu::Locale::getRoot());
    return toUtf8(unicode);
}

} // namespace corvel::FolderPathText
