#pragma once

#include <optional>
#include <string>

namespace corvel {

/// The split segment under the pointer, in the bars or in the split legend. `row` names the bar only
/// where every bar ranks its own series; otherwise the series is meant in every bar.
struct HoveredSegment {
    std::string series;
    std::optional<std::string> row;
    friend bool operator==(const HoveredSegment&, const HoveredSegment&) = default;
};

/// What lies under the pointer, as the statistics screen shares it between its charts, its list and
/// its legends: a row key, a split segment, an over-time column key and the caption of an over-time
/// cell.
struct ChartHover {
    std::optional<std::string> key;
    std::optional<HoveredSegment> segment;
    std::optional<std::string> column;
    std::optional<std::string> cellLine;
    friend bool operator==(const ChartHover&, const ChartHover&) = default;
};

} // namespace corvel
