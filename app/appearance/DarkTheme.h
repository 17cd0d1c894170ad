#pragma once

#include <QColor>

class QApplication;
class QPalette;

namespace corvel {

/// Corvel is always dark: Fusion with a fixed palette, so no desktop theme leaks in.
class DarkTheme {
public:
    static constexpr QColor background{0x11, 0x11, 0x11};
    static constexpr QColor text{0xF3, 0xF1, 0xEC};

    static QPalette palette();
    static void apply(QApplication& application);
};

} // namespace corvel
