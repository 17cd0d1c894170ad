/*
 * One table holds the two names and the colour of each preset, and the lookups index it by the
 * enumerator's value.
 */
#include "appearance/AccentPreset.h"

#include <cstdint>

namespace corvel::AccentPresets {

namespace {

struct Entry {
    std::string_view rawValue;
    std::string_view name;
    std::uint32_t hex;
};

// Rows must stand in the order of the enumerators, because nothing here ties a row to its preset
// by name.
constexpr std::array<Entry, 6> entries{{
    {"cyan", "Cyan", 0x19C3D9},
    {"safelight", "Safelight", 0xF0532D},
    {"crimson", "Crimson", 0xDC143C},
    {"garnet", "Garnet", 0x8E1B2E},
    {"marigold", "Marigold", 0xF2B91D},
    {"corvel", "Corvel", 0x8E6FF7},
}};

const Entry& entry(AccentPreset preset)
{
    // The value is used unchecked and must be below 6; safelight is 1 and so reads the second row,
    // 0xF0532D.
    return entries[static_cast<std::size_t>(preset)];
}

} // namespace

const std::array<AccentPreset, 6>& allCases()
{
    static constexpr std::array<AccentPreset, 6> cases{AccentPreset::cyan, AccentPreset::safelight,
        AccentPreset::crimson, AccentPreset::garnet, AccentPreset::marigold, AccentPreset::corvel};
    return cases;
}

std::string_view rawValue(AccentPreset preset)
{
    return entry(preset).rawValue;
}

std::string_view name(AccentPreset preset)
{
    return entry(preset).name;
}

RGB rgb(AccentPreset preset)
{
    return RGB(entry(preset).hex);
}

} // namespace corvel::AccentPresets
