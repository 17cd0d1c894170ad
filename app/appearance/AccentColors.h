#pragma once

#include <QColor>

#include "appearance/AccentPreset.h"
#include "appearance/RGB.h"

namespace corvel {

/// The accent as every view reads it: handed down from `Appearance` through constructors. Without
/// one, views use the default, the colour of `cyan`.
struct AccentColors {
    RGB rgb = AccentPresets::rgb(AccentPreset::cyan);

    QColor color() const { return RGBs::color(rgb); }

    friend bool operator==(const AccentColors&, const AccentColors&) = default;
};

} // namespace corvel
