#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "stats/ChartStyle.h"
#include "stats/DateRange.h"
#include "stats/MonthHistogram.h"

namespace corvel {

/// A named view of the statistics screen: statistic, chart kind, split, date range and lens.
struct SavedView {
    /// The most user-perceived characters a name keeps.
    static constexpr std::size_t nameLimit = 40;
    /// The one statistic whose views keep a lens.
    static constexpr std::string_view lensStatistic = "focalLengths";

    std::string name;
    std::string statistic; ///< a statistic id
    std::optional<ChartStyle> chartKind;
    std::optional<std::string> split; ///< a split dimension id
    std::optional<DateRange> range;
    std::optional<std::string> lens; ///< only ever kept for focal lengths

    /// A view; the lens is dropped for every statistic but focal lengths.
    static SavedView make(std::string name, std::string statistic, std::optional<ChartStyle> chartKind,
        std::optional<std::string> split, std::optional<DateRange> range, std::optional<std::string> lens);

    /// Trimmed of white space and line breaks, cut to `nameLimit` characters, trimmed again.
    static std::string normalizedName(std::string_view name);
    /// What names are compared by: the normalised name in lower case, so that names differing only
    /// in case or surrounding space are one name.
    static std::string matchingKey(std::string_view name);

    /// Words for a range: "All time", "2024", "2019 – 2024", "MAR 2021", "MAR 2021 – JUN 2023",
    /// "from MAR 2021", "to JUN 2023"; an open end is taken from the histogram when it can be.
    static std::string rangeText(const DateRange& range, const MonthHistogram& histogram);
    /// The name the save sheet proposes: statistic, split or "over time", lens and range words, the
    /// longest of three forms that fits `nameLimit`.
    std::string suggestedName(const MonthHistogram& histogram) const;
    /// What the view keeps, for the save sheet: "Brands · Pie · All time".
    std::string keptText(const MonthHistogram& histogram) const;

    /// Whether the view can be stored and read back as it is: its range's months lie in the years
    /// 0000 to 9999, which the stored "YYYY-MM" form can hold.
    bool isStorable() const;

    /// Equal in everything but the name.
    bool sameState(const SavedView& other) const;

    friend bool operator==(const SavedView&, const SavedView&) = default;
};

} // namespace corvel
