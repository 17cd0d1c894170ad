#pragma once

#include <unicode/unistr.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvel::UnicodeText {

/// The camera vocabulary's text rules over ICU: trimming, root-locale full case mapping, canonical
/// composition and user-perceived characters (extended grapheme clusters). Used inside the core
/// only; callers keep texts as UTF-8.

/// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates). NUL bytes are allowed.
bool isValidUtf8(std::string_view text);

icu::UnicodeString fromUtf8(std::string_view text);
std::string toUtf8(const icu::UnicodeString& text);

/// White space and line breaks: general category Z, U+0009 to U+000D and U+0085.
bool isTrimmable(UChar32 c);
bool isWhiteSpace(UChar32 c);
bool isAlphabetic(UChar32 c);

/// Without leading and trailing white space and line breaks.
icu::UnicodeString trimmed(const icu::UnicodeString& text);
std::string trimmed(std::string_view text);

/// Full Unicode case mappings, independent of the user's locale.
icu::UnicodeString upper(const icu::UnicodeString& text);
icu::UnicodeString lower(const icu::UnicodeString& text);
std::string lower(std::string_view text);

/// Canonical composition (NFC), so that canonically equivalent texts compare equal.
icu::UnicodeString composed(const icu::UnicodeString& text);

/// Appends `tail` to the composed text `head`, keeping the result composed.
void appendComposed(icu::UnicodeString& head, const icu::UnicodeString& tail);

/// Every grapheme boundary of `text` as a UTF-16 offset, from 0 to its length inclusive.
std::vector<int32_t> graphemeBoundaries(const icu::UnicodeString& text);

/// True when a grapheme boundary lies at `offset`.
bool isGraphemeBoundary(const icu::UnicodeString& text, int32_t offset);

} // namespace corvel::UnicodeText
