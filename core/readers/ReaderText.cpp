/*
 * Cleans UTF-8 text for the readers with ICU, which decodes it and supplies the Unicode properties
 * and case mappings. The two public functions are independent and keep no state: each takes a view
 * and returns a string of its own. Lengths are cast to 32 bits because ICU counts in them.
 */
#include "readers/ReaderText.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <vector>

namespace corvel::ReaderText {

namespace {

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

std::optional<std::string> trimmed(std::string_view text)
{
    const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t start = 0;
    while (start < length) {
        std::int32_t next = start;
        UChar32 c = 0;
        U8_NEXT(data, next, length, c);
        // A negative code point means ill-formed UTF-8. It counts as content, so damaged bytes
        // stop the trimming and stay in the result.
        if (c < 0 || !u_isUWhiteSpace(c)) {
            break;
        }
        start = next;
    }
    std::int32_t end = length;
    while (end > start) {
        std::int32_t previous = end;
        UChar32 c = 0;
        U8_PREV(data, start, previous, c);
        if (c < 0 || !u_isUWhiteSpace(c)) {
            break;
        }
        end = previous;
    }
    // Text of nothing but white space brings start up to length in the first loop, so the second
    // never runs; empty text ends here too.
    if (end == start) {
        return std::nullopt;
    }
    return std::string(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

std::string upperCased(std::string_view text)
{
    if (isAscii(text)) {
        std::string upper(text);
        std::transform(upper.begin(), upper.end(), upper.begin(),
            [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
        return upper;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t utf16Length = 0;
    // This call only measures. With no buffer it reports an overflow in status, which must be
    // cleared because ICU functions do nothing when handed a failure.
    u_strFromUTF8WithSub(
        nullptr, 0, &utf16Length, text.data(), static_cast<std::int32_t>(text.size()), 0xFFFD, nullptr, &status);
    status = U_ZERO_ERROR;
    std::vector<UChar> utf16(static_cast<std::size_t>(utf16Length) + 1);
    u_strFromUTF8WithSub(utf16.data(), utf16Length + 1, nullptr, text.data(), static_cast<std::int32_t>(text.size()),
        0xFFFD, nullptr, &status);
    // Upper-casing can lengthen a text up to threefold.
    std::vector<UChar> upper(static_cast<std::size_t>(utf16Length) * 3 + 1);
    status = U_ZERO_ERROR;
    const std::int32_t upperLength
        = u_strToUpper(upper.data(), static_cast<std::int32_t>(upper.size()), utf16.data(), utf16Length, "", &status);
    if (U_FAILURE(status)) {
        return std::string(text);
    }
    std::int32_t utf8Length = 0;
    status = U_ZERO_ERROR;
    u_strToUTF8(nullptr, 0, &utf8Length, upper.data(), upperLength, &status);
    std::string result(static_cast<std::size_t>(utf8Length), '\0');
    status = U_ZERO_ERROR;
    // The buffer has no room for ICU's terminating zero, which yields a warning and not a failure.
    u_strToUTF8(result.data(), utf8Length, nullptr, upper.data(), upperLength, &status);
    return result;
}

} // namespace corvel::ReaderText
