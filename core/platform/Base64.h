#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvel::Base64 {

std::string encode(const std::vector<std::uint8_t>& bytes);
/// Absent when `text` is not canonical padded base64.
std::optional<std::vector<std::uint8_t>> decode(std::string_view text);

} // namespace corvel::Base64
