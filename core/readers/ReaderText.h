#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvel {

/// Text clean-ups that readers apply to values from outside. Input is UTF-8.
namespace ReaderText {

/// Without leading and trailing white space and line breaks (the Unicode White_Space property);
/// absent when nothing is left.
std::optional<std::string> trimmed(std::string_view text);

/// The full Unicode upper-case mapping, without locale ("ß" gives "SS").
std::string upperCased(std::string_view text);

} // namespace ReaderText

} // namespace corvel
