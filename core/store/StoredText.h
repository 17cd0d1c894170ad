#pragma once

#include <cstddef>
#include <string_view>

namespace corvel {

/// The one bound on the texts that readers take from files and libraries into items: makes,
/// models, lens names, serial numbers, places, file names and the other names and words they
/// carry. A forged file can hold a lens name of any length; stored whole, it would slow every
/// statistic over the store, which cleans and compares such names row by row. Identifiers and the
/// texts Corvel writes itself (ids, stamps, relative paths) are not bounded here.
namespace StoredText {

/// In bytes of UTF-8. Makes, models, lens names and serial numbers hold a few dozen bytes and the
/// longest place names a few hundred; file systems allow names of at most 255 characters, which
/// take at most 1,020 bytes. A text longer than this is no real value: it is left out whole, never
/// cut, since a cut one would be a value that no file wrote.
inline constexpr std::size_t longest = 1024;

/// Whether a text of `bytes` bytes is within the bound.
constexpr bool fits(std::size_t bytes)
{
    return bytes <= longest;
}

constexpr bool fits(std::string_view text)
{
    return fits(text.size());
}

} // namespace StoredText

} // namespace corvel
