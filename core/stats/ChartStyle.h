#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace corvel {

/// The three chart kinds. The raw texts are what stored choices and saved views keep.
enum class ChartStyle { pie, bar, overTime };

inline constexpr std::array<ChartStyle, 3> allChartStyles{ChartStyle::pie, ChartStyle::bar, ChartStyle::overTime};

constexpr std::string_view rawValue(ChartStyle style)
{
    switch (style) {
    case ChartStyle::pie:
        return "pie";
    case ChartStyle::bar:
        return "bar";
    case ChartStyle::overTime:
        return "overTime";
    }
    return "pie";
}

/// The kind whose raw text is exactly `text`, case included; absent for any other text.
constexpr std::optional<ChartStyle> chartStyleFromRawValue(std::string_view text)
{
    for (ChartStyle style : allChartStyles) {
        if (rawValue(style) == text) {
            return style;
        }
    }
    return std::nullopt;
}

} // namespace corvel
