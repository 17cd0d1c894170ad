/*
 * Turns months into text and back. `parse` accepts just the fixed-width form that `description`
 * writes for years 0 to 9999, so such a month survives the round trip. The labels share one pair
 * of name tables, indexed by month number less one.
 */
#include "stats/Month.h"

#include <array>
#include <charconv>

#include "stats/DecimalText.h"

namespace corvel {

namespace {

constexpr std::array<const char*, 12> shortNames{
    "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr std::array<const char*, 12> longNames{"January", "February", "March", "April", "May", "June", "July",
    "August", "September", "October", "November", "December"};

// The text printf's "%0<width>d" gives: zero-padded to `width` characters, the sign counted in.
std::string padded(std::int64_t value, std::size_t width)
{
    char digits[24];
    // Negating in unsigned arithmetic keeps the least 64-bit value from overflowing.
    const std::uint64_t magnitude
        = value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const auto end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
    std::string text(digits, end);
    const std::size_t used = text.size() + (value < 0 ? 1 : 0);
    if (used < width) {
        // The zeros go in before the sign is put in front, so −5 at width 4 becomes "-005".
        text.insert(0, width - used, '0');
    }
    return value < 0 ? "-" + text : text;
}

std::string yearText(std::int64_t year)
{
    return padded(year, 1);
}

} // namespace

std::optional<Month> Month::parse(std::string_view text)
{
    if (text.size() != 7) {
        return std::nullopt;
    }
    const std::size_t dash = text.find('-');
    // A second dash is refused, so neither part can carry a minus sign.
    if (dash != 4 || text.find('-', dash + 1) != std::string_view::npos) {
        return std::nullopt;
    }
    const auto year = DecimalText::integer(text.substr(0, 4));
    const auto month = DecimalText::integer(text.substr(5));
    if (!year || !month || *month < 1 || *month > 12) {
        return std::nullopt;
    }
    // "2024-03" gives 2024 × 12 + 2 = 24290.
    return Month::of(*year, static_cast<int>(*month));
}

std::string Month::description() const
{
    return padded(year(), 4) + "-" + padded(monthNumber(), 2);
}

std::string Month::shortLabel() const
{
    return std::string(shortNames[static_cast<std::size_t>(monthNumber() - 1)]) + " " + yearText(year());
}

std::string Month::longLabel() const
{
    return std::string(longNames[static_cast<std::size_t>(monthNumber() - 1)]) + " " + yearText(year());
}

std::string Month::compactLabel() const
{
    // The padding keeps two digits: 2005 is written "05".
    return std::string(shortNames[static_cast<std::size_t>(monthNumber() - 1)]) + " " + padded(year() % 100, 2);
}

} // namespace corvel
