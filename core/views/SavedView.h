#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "stats/ChartStyle.h"
#include "stats/DateRange.h"

namespace corvel {

/// A named view of the statistics screen: statistic, chart kind, split, date range and lens.
struct SavedView {
    std::string name;
    std::string statistic; ///< a statistic id
    std::optional<ChartStyle> chartKind;
    std::optional<std::string> split; ///< a split dimension id
    std::optional<DateRange> range;
    std::optional<std::string> lens; ///< only ever kept for focal lengths

    /// A view; the lens is dropped for every statistic but focal lengths.
    static SavedView make(std::string name, std::string statistic, std::optional<ChartStyle> chartKind,
        std::optional<std::string> split, std::optional<DateRange> range, std::optional<std::string> lens);

    /// Equal in everything but the name.
    bool sameState(const SavedView& other) const;

    friend bool operator==(const SavedView&, const SavedView&) = default;
};

/// The saved views in the order the user sees them.
struct SavedViews {
    static constexpr std::size_t limit = 20;

    std::vector<SavedView> views;

    bool isFull() const { return views.size() >= limit; }
    /// The first saved view describing `state` (names not compared), or none.
    const SavedView* matching(const SavedView& state) const;
};

} // namespace corvel
