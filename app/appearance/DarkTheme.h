#pragma once

#include <QColor>

#include "appearance/Palette.h"

class QApplication;
class QPalette;

namespace corvel {

/// Corvel is always dark: Fusion with a fixed palette, so no desktop theme leaks in, and disabled
/// texts drawn flat.
class DarkTheme {
public:
    static constexpr QColor background = Palette::background;
    static constexpr QColor text = Palette::text;

    static QPalette palette();
    static void apply(QApplication& application);
};

} // namespace corvel
