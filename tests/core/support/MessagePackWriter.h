/*
 * Encodes MessagePack documents from the inside out: scalar functions each return a finished byte
 * string, and the containers write a count header followed by the bytes of their already encoded
 * children. Headers count elements rather than bytes, so nesting is plain concatenation and
 * nothing is patched afterwards. No state is shared between calls.
 */
#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

namespace corvel::test {

/// One MessagePack value, encoded: a tiny writer for fixtures. Containers take already encoded
/// values, so documents read like the trees they encode.
struct Pack {
    std::string bytes;
};

namespace pack {

// Emits the low `width` bytes, highest first, and drops anything above them: 300 at width 2
// becomes 01 2c.
inline void appendBigEndian(std::string& out, std::uint64_t value, int width)
{
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xff));
    }
}

// `fixLimit` keeps the count clear of the marker bits in `fix`: with 0x90 and 16, 15 elements give
// 9f, while 16 give `format16` and 00 10.
inline void appendHeader(std::string& out, std::size_t count, std::uint8_t fix, std::uint8_t fixLimit,
    std::uint8_t format16, std::uint8_t format32)
{
    if (count < fixLimit) {
        out.push_back(static_cast<char>(fix | count));
    } else if (count <= 0xffff) {
        out.push_back(static_cast<char>(format16));
        appendBigEndian(out, count, 2);
    } else {
        out.push_back(static_cast<char>(format32));
        appendBigEndian(out, count, 4);
    }
}

inline Pack nil()
{
    return {"\xc0"};
}
inline Pack boolean(bool value)
{
    return {value ? "\xc3" : "\xc2"};
}

inline Pack integer(std::int64_t value)
{
    Pack p;
    if (value >= 0 && value <= 0x7f) {
        p.bytes.push_back(static_cast<char>(value));
    } else if (value >= -32 && value < 0) {
        // The two's complement byte is itself the encoding: -1 is ff, -32 is e0.
        p.bytes.push_back(static_cast<char>(static_cast<std::int8_t>(value)));
    } else {
        // All other values take the full 64-bit form, even 128.
        p.bytes.push_back('\xd3');
        appendBigEndian(p.bytes, static_cast<std::uint64_t>(value), 8);
    }
    return p;
}

inline Pack real(double value)
{
    Pack p{"\xcb"};
    appendBigEndian(p.bytes, std::bit_cast<std::uint64_t>(value), 8);
    return p;
}

inline Pack text(const std::string& value)
{
    Pack p;
    // The length is in bytes, not characters, and must fit the marker's low five bits.
    if (value.size() < 32) {
        p.bytes.push_back(static_cast<char>(0xa0 | value.size()));
    } else {
        p.bytes.push_back('\xdb');
        appendBigEndian(p.bytes, value.size(), 4);
    }
    p.bytes += value;
    return p;
}

/// A bin 8 blob of `size` bytes (at most 255), which the decoder steps over.
inline Pack binary(std::size_t size)
{
    Pack p{"\xc4"};
    p.bytes.push_back(static_cast<char>(size));
    p.bytes.append(size, '\x5a');
    return p;
}

inline Pack array(std::initializer_list<Pack> elements)
{
    Pack p;
    appendHeader(p.bytes, elements.size(), 0x90, 16, 0xdc, 0xdd);
    for (const Pack& element : elements) {
        p.bytes += element.bytes;
    }
    return p;
}

// Pairs keep the order given, and repeated keys are all written and counted.
inline Pack map(std::initializer_list<std::pair<std::string, Pack>> entries)
{
    Pack p;
    appendHeader(p.bytes, entries.size(), 0x80, 16, 0xde, 0xdf);
    for (const auto& [key, value] : entries) {
        p.bytes += text(key).bytes;
        p.bytes += value.bytes;
    }
    return p;
}

} // namespace pack

} // namespace corvel::test
