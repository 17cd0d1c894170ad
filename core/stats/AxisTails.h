#pragma once

#include <string>
#include <string_view>

namespace corvel::AxisTails {

// Rows that stand for several keys carry texts that begin with U+0000, so that they never equal a
// key from the store. Test for them by equality, never by label.
using namespace std::string_view_literals;

/// The keys beyond the number shown ("Smaller items").
inline constexpr std::string_view other = "\0other"sv;
/// The years or months before the first one shown ("Earlier").
inline constexpr std::string_view earlier = "\0earlier"sv;
/// The focal lengths above the focal axis ("Longer").
inline constexpr std::string_view longer = "\0longer"sv;
/// The focal lengths below the focal axis ("Shorter").
inline constexpr std::string_view shorter = "\0shorter"sv;

/// Whether `key` is one of the three axis tails (earlier, shorter, longer).
inline bool isTail(std::string_view key)
{
    return key == earlier || key == shorter || key == longer;
}

} // namespace corvel::AxisTails
