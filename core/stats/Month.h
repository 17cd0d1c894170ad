#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvel {

/// One calendar month as a single number: year × 12 + (month − 1). Months are the unit of every
/// date filter.
struct Month {
    std::int64_t index = 0;

    /// The month `month` (1 to 12) of `year`.
    static Month of(std::int64_t year, int month) { return Month{year * 12 + month - 1}; }

    /// Exactly "YYYY-MM" with a month of 1 to 12; absent for anything else.
    static std::optional<Month> parse(std::string_view text);

    std::int64_t year() const noexcept { return index / 12; }
    int monthNumber() const noexcept { return static_cast<int>(index % 12) + 1; }

    /// "%04d-%02d" of year and month: the text form, also the stored and coded form.
    std::string description() const;
    /// "MAR 2024".
    std::string shortLabel() const;
    /// "March 2024".
    std::string longLabel() const;
    /// "MAR 24": the short name and the year's last two digits.
    std::string compactLabel() const;

    Month advanced(std::int64_t months) const noexcept { return Month{index + months}; }
    std::int64_t distance(Month to) const noexcept { return to.index - index; }

    friend auto operator<=>(const Month&, const Month&) = default;
};

} // namespace corvel

template <> struct std::hash<corvel::Month> {
    std::size_t operator()(const corvel::Month& month) const noexcept { return std::hash<std::int64_t>{}(month.index); }
};
