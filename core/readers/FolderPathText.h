#pragma once

#include <string>
#include <string_view>

namespace corvel {

/// Text rules for names found in a folder: file names are bytes on Linux, but the folder source
/// compares them as Unicode text, treating canonically equivalent names as equal.
namespace FolderPathText {

/// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isValidUtf8(std::string_view bytes);

/// Whether the text is all ASCII, and so its own canonical form.
bool isAscii(std::string_view text);

/// The canonical composed form (NFC) of valid UTF-8 text.
std::string canonical(std::string_view text);

/// The full Unicode lower-case mapping of valid UTF-8 text, without locale rules.
std::string lowercased(std::string_view text);

/// The full Unicode upper-case mapping of valid UTF-8 text, without locale rules.
std::string uppercased(std::string_view text);

} // namespace FolderPathText

} // namespace corvel
