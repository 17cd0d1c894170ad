/*
 * Converts an accent choice between its variant, its stored text and its channels, branching on
 * whether a preset or a custom colour is held.
 */
#include "appearance/AccentChoice.h"

namespace corvel {

AccentChoice AccentChoice::fromStored(std::string_view text)
{
    // "Safelight" matches here; "safelight" matches no name, is not six digits and so ends as
    // cyan.
    for (const AccentPreset preset : AccentPresets::allCases()) {
        if (AccentPresets::name(preset) == text) {
            return AccentChoice(preset);
        }
    }
    if (const auto rgb = RGBs::parse(text)) {
        return AccentChoice(*rgb);
    }
    return AccentChoice(AccentPreset::cyan);
}

std::string AccentChoice::storedText() const
{
    if (const auto* preset = std::get_if<AccentPreset>(&m_value)) {
        return std::string(AccentPresets::name(*preset));
    }
    return std::get<RGB>(m_value).hex();
}

RGB AccentChoice::rgb() const
{
    if (const auto* preset = std::get_if<AccentPreset>(&m_value)) {
        return AccentPresets::rgb(*preset);
    }
    return std::get<RGB>(m_value);
}

} // namespace corvel
