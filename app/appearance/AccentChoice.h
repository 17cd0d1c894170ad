#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "appearance/AccentPreset.h"
#include "appearance/RGB.h"

namespace corvel {

/// The user's accent: one of the presets or a colour of their own. A preset never equals a custom
/// colour, even one with the preset's channels.
class AccentChoice {
public:
    AccentChoice() : m_value(AccentPreset::cyan) { }
    static AccentChoice preset(AccentPreset preset) { return AccentChoice(preset); }
    static AccentChoice custom(RGB rgb) { return AccentChoice(rgb); }

    /// The choice a stored text names: a preset's name (exactly, case included), else a hexadecimal
    /// colour, else `cyan`. Never fails.
    static AccentChoice fromStored(std::string_view text);

    /// The stored form: the preset's name, or "#RRGGBB" with channels clamped to 0…255.
    std::string storedText() const;

    RGB rgb() const;
    bool isPreset() const { return std::holds_alternative<AccentPreset>(m_value); }

    friend bool operator==(const AccentChoice&, const AccentChoice&) = default;

private:
    explicit AccentChoice(std::variant<AccentPreset, RGB> value) : m_value(value) { }

    std::variant<AccentPreset, RGB> m_value;
};

} // namespace corvel
