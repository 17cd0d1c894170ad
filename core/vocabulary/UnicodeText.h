#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvel::UnicodeText {

/// The camera vocabulary's text rules over UTF-8 texts: trimming, root-locale full case mapping and
/// canonical composition. The ICU forms the vocabulary works with inside are in IcuText.h.

/// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates). NUL bytes are allowed.
bool isValidUtf8(std::string_view text);

/// Without leading and trailing white space and line breaks (general category Z, U+0009 to U+000D
/// and U+0085).
std::string trimmed(std::string_view text);

/// Full Unicode case mappings, independent of the user's locale.
std::string upper(std::string_view text);
std::string lower(std::string_view text);

/// Canonical composition (NFC), so that canonically equivalent texts compare equal.
std::string composed(std::string_view text);

/// The first `count` user-perceived characters (grapheme clusters) of `text`, never splitting one;
/// the whole text when it has no more.
std::string leadingCharacters(std::string_view text, std::size_t count);
/// The number of user-perceived characters (grapheme clusters) of `text`.
std::size_t characterCount(std::string_view text);

} // namespace corvel::UnicodeText
