/*
 * Converts between bytes and padded base64, three bytes to four characters, by way of a 24-bit
 * chunk. Both directions share one alphabet, where a character's position is its six-bit value.
 */
#include "platform/Base64.h"

#include <array>

namespace corvel::Base64 {

namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Yields 0 for 'A', 63 for '/' and -1 for anything outside the alphabet, including '='.
int valueOf(char c)
{
    const auto position = alphabet.find(c);
    return position == std::string_view::npos ? -1 : static_cast<int>(position);
}

} // namespace

std::string encode(const std::vector<std::uint8_t>& bytes)
{
    std::string out;
    // Rounds up to whole groups: four bytes need (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        // Absent bytes count as zero. The single byte 0x4D gives 0x4D0000, whose top two six-bit
        // values are 19 and 16, hence "TQ==".
        const std::uint32_t chunk = (std::uint32_t{bytes[i]} << 16) | (left > 1 ? std::uint32_t{bytes[i + 1]} << 8 : 0U)
                                    | (left > 2 ? std::uint32_t{bytes[i + 2]} : 0U);
        out += alphabet[(chunk >> 18) & 63];
        out += alphabet[(chunk >> 12) & 63];
        out += left > 1 ? alphabet[(chunk >> 6) & 63] : '=';
        out += left > 2 ? alphabet[chunk & 63] : '=';
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> decode(std::string_view text)
{
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        // Padding counts only in the last group; an '=' elsewhere reaches valueOf and is rejected.
        const int padding = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
        std::array<int, 4> values{};
        for (int k = 0; k < 4 - padding; ++k) {
            values[k] = valueOf(text[i + k]);
            if (values[k] < 0) {
                return std::nullopt;
            }
        }
        if (padding == 1 && text[i + 2] == '=') {
            return std::nullopt;
        }
        // Padded positions keep their initial zero, so "TQ==" gives 0x4D0000 again and only its
        // top byte is stored.
        const std::uint32_t chunk = (values[0] << 18) | (values[1] << 12) | (values[2] << 6) | values[3];
        out.push_back(static_cast<std::uint8_t>(chunk >> 16));
        if (padding < 2) {
            out.push_back(static_cast<std::uint8_t>(chunk >> 8));
        }
        if (padding < 1) {
            out.push_back(static_cast<std::uint8_t>(chunk));
        }
    }
    return out;
}

} // namespace corvel::Base64
