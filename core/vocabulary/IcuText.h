#pragma once

#include <unicode/unistr.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/UnicodeText.h"

namespace corvel::UnicodeText {

/// The ICU side of the text rules, for the vocabulary's own sources only: every other layer keeps
/// texts as UTF-8 and uses UnicodeText.h, so ICU stays out of the headers they include.

icu::UnicodeString fromUtf8(std::string_view text);
std::string toUtf8(const icu::UnicodeString& text);

/// White space and line breaks: general category Z, U+0009 to U+000D and U+0085.
bool isTrimmable(UChar32 c);
bool isWhiteSpace(UChar32 c);
bool isAlphabetic(UChar32 c);

/// Without leading and trailing white space and line breaks.
icu::UnicodeString trimmed(const icu::UnicodeString& text);

/// Full Unicode case mappings, independent of the user's locale.
icu::UnicodeString upper(const icu::UnicodeString& text);
icu::UnicodeString lower(const icu::UnicodeString& text);

/// Canonical composition (NFC), so that canonically equivalent texts compare equal.
icu::UnicodeString composed(const icu::UnicodeString& text);

/// Appends `tail` to the composed text `head`, keeping the result composed.
void appendComposed(icu::UnicodeString& head, const icu::UnicodeString& tail);

/// Every grapheme boundary of `text` as a UTF-16 offset, from 0 to its length inclusive.
std::vector<int32_t> graphemeBoundaries(const icu::UnicodeString& text);

/// True when a grapheme boundary lies at `offset`.
bool isGraphemeBoundary(const icu::UnicodeString& text, int32_t offset);

} // namespace corvel::UnicodeText
