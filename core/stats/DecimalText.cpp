#include "stats/DecimalText.h"

#include <charconv>
#include <cmath>

namespace corvel::DecimalText {

namespace {

// from_chars takes no "+": drop one, unless another sign follows it.
bool dropPlus(std::string_view& text)
{
    if (text.empty() || text.front() != '+') {
        return true;
    }
    text.remove_prefix(1);
    return text.empty() || text.front() != '-';
}

template <typename T, typename... Format> std::optional<T> whole(std::string_view text, Format... format)
{
    if (!dropPlus(text) || text.empty()) {
        return std::nullopt;
    }
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, format...);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<std::int64_t> integer(std::string_view text)
{
    return whole<std::int64_t>(text);
}

std::string format(std::int64_t value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::string(digits, end);
}

std::optional<double> number(std::string_view text)
{
    // Infinities and NaN read as no number: they have no place on a focal axis and NaN has no order.
    const auto value = whole<double>(text, std::chars_format::general);
    if (!value || !std::isfinite(*value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace corvel::DecimalText
