#pragma once

#include <QColor>

#include "appearance/Palette.h"

class QApplication;
class QPalette;

namespace corvel {

/// Corvel is always dark: its own style over Fusion with a fixed palette, so no desktop theme leaks in.
class DarkTheme {
public:
    static constexpr QColor background = Palette::background;
    static constexpr QColor text = Palette::text;
    /// The palette's highlight: the ring around the control that has the keyboard focus, and selected
    /// text. One colour whatever the accent, so that a dark or a pale accent never hides it.
    static constexpr QColor focus{0x3D, 0xAE, 0xE9};

    static QPalette palette();
    static void apply(QApplication& application);
};

} // namespace corvel
