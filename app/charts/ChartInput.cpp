/*
 * Decides from the hover and the colour map how strongly and in which fill a row is drawn.
 */
#include "charts/ChartInput.h"

#include "appearance/Palette.h"
#include "stats/AxisTails.h"

namespace corvel {

bool ChartInput::isHighlighted(std::string_view key) const
{
    if (!hover.key || *hover.key == key) {
        return true;
    }
    if (*hover.key == AxisTails::other) {
        // The set compares plain strings, so the view is copied for the lookup.
        return !listKeys.contains(std::string(key));
    }
    return false;
}

QColor ChartInput::color(const std::string& key) const
{
    const auto found = colors.find(key);
    return found == colors.end() ? Palette::darkText : found->second;
}

} // namespace corvel
