/*
 * Wraps ICU for text work on UTF-8: checking, trimming, case mapping, composition and counting by
 * grapheme cluster. The UTF-8 functions convert to UTF-16 with fromUtf8, call the form that works
 * on ICU strings and convert back with toUtf8. Offsets and boundaries are therefore UTF-16
 * positions, not bytes of the original text. The cluster functions share one break iterator per
 * thread, which must be given its text before each use.
 */
#include "vocabulary/UnicodeText.h"
#include "vocabulary/IcuText.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/SystemLog.h"

namespace corvel::UnicodeText {

namespace {

// Break iterators are costly to make and not thread-safe: one per thread, reused.
icu::BreakIterator& characterIterator()
{
    // The lambda runs once in each thread, at the first use. Without an iterator no cluster can be
    // found, so a failure is logged and ends the process.
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || !made) {
            SystemLog::errorLine(
                "vocabulary", std::string("UnicodeText: no grapheme break iterator (") + u_errorName(status) + ")");
            std::abort();
        }
        return made;
    }();
    return *iterator;
}

// ICU owns the returned instance, so it is handed out by reference and must not be deleted.
const icu::Normalizer2& nfc()
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status) || normalizer == nullptr) {
        SystemLog::errorLine("vocabulary", std::string("UnicodeText: no NFC normaliser (") + u_errorName(status) + ")");
        std::abort();
    }
    return *normalizer;
}

} // namespace

bool isValidUtf8(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int64_t>(text.size());
    int64_t i = 0;
    while (i < length) {
        UChar32 c = 0;
        // Moves i past one code point and sets c negative for an ill-formed sequence.
        U8_NEXT(bytes, i, length, c);
        if (c < 0) {
            return false;
        }
    }
    return true;
}

// ICU lengths are 32-bit, so the text must be shorter than 2 GiB. Ill-formed bytes become U+FFFD,
// so a round trip changes such a text.
icu::UnicodeString fromUtf8(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string toUtf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

bool isTrimmable(UChar32 c)
{
    // Tab to carriage return and U+0085 are control characters outside category Z, so they are
    // named by number.
    return (c >= 0x09 && c <= 0x0D) || c == 0x85 || (U_GET_GC_MASK(c) & U_GC_Z_MASK) != 0;
}

bool isWhiteSpace(UChar32 c)
{
    return u_hasBinaryProperty(c, UCHAR_WHITE_SPACE) != 0;
}

bool isAlphabetic(UChar32 c)
{
    return u_hasBinaryProperty(c, UCHAR_ALPHABETIC) != 0;
}

// Steps by whole code points, so a surrogate pair is not cut in half. For a text of white space
// alone start reaches end, the second loop does not run, and the result is empty.
icu::UnicodeString trimmed(const icu::UnicodeString& text)
{
    int32_t start = 0;
    int32_t end = text.length();
    while (start < end && isTrimmable(text.char32At(start))) {
        start = text.moveIndex32(start, 1);
    }
    while (end > start) {
        const int32_t previous = text.moveIndex32(end, -1);
        if (!isTrimmable(text.char32At(previous))) {
            break;
        }
        end = previous;
    }
    return icu::UnicodeString(text, start, end - start);
}

std::string trimmed(std::string_view text)
{
    return toUtf8(trimmed(fromUtf8(text)));
}

icu::UnicodeString upper(const icu::UnicodeString& text)
{
    icu::UnicodeString copy(text);
    // The mapping works in place, hence the copy. The root locale keeps "i" from becoming a dotted
    // capital, as it would under Turkish rules.
    copy.toUpper(icu::Locale::getRoot());
    return copy;
}

icu::UnicodeString lower(const icu::UnicodeString& text)
{
    icu::UnicodeString copy(text);
    copy.toLower(icu::Locale::getRoot());
    return copy;
}

std::string lower(std::string_view text)
{
    return toUtf8(lower(fromUtf8(text)));
}

std::string upper(std::string_view text)
{
    return toUtf8(upper(fromUtf8(text)));
}

icu::UnicodeString composed(const icu::UnicodeString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString out = nfc().normalize(text, status);
    // If normalising fails, the text comes back as it was.
    return U_SUCCESS(status) ? out : text;
}

std::string composed(std::string_view text)
{
    return toUtf8(composed(fromUtf8(text)));
}

// Both parts must already be NFC, because only the seam is merged: "e" followed by a lone U+0301
// becomes one "é".
void appendComposed(icu::UnicodeString& head, const icu::UnicodeString& tail)
{
    UErrorCode status = U_ZERO_ERROR;
    nfc().append(head, tail, status);
}

// The result starts with 0 and ends with the text's length; an empty text gives the single
// boundary 0.
std::vector<int32_t> graphemeBoundaries(const icu::UnicodeString& text)
{
    icu::BreakIterator& iterator = characterIterator();
    iterator.setText(text);
    std::vector<int32_t> boundaries;
    for (int32_t b = iterator.first(); b != icu::BreakIterator::DONE; b = iterator.next()) {
        boundaries.push_back(b);
    }
    return boundaries;
}

std::string leadingCharacters(std::string_view text, std::size_t count)
{
    const icu::UnicodeString unicode = fromUtf8(text);
    const std::vector<int32_t> boundaries = graphemeBoundaries(unicode);
    // A text of n clusters has n + 1 boundaries. "abc" has 0, 1, 2 and 3, so with a count of 2 it
    // is cut at boundaries[2] and gives "ab".
    if (boundaries.size() <= count + 1) {
        return toUtf8(unicode);
    }
    return toUtf8(icu::UnicodeString(unicode, 0, boundaries[count]));
}

std::size_t characterCount(std::string_view text)
{
    // Cannot wrap below zero, since boundary 0 is there even for an empty text.
    return graphemeBoundaries(fromUtf8(text)).size() - 1;
}

bool isGraphemeBoundary(const icu::UnicodeString& text, int32_t offset)
{
    // Both ends, and offsets beyond them, count as boundaries without asking the iterator.
    if (offset <= 0 || offset >= text.length()) {
        return true;
    }
    icu::BreakIterator& iterator = characterIterator();
    iterator.setText(text);
    return iterator.isBoundary(offset) != 0;
}

} // namespace corvel::UnicodeText
