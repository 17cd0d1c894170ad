#pragma once

#include <QEasingCurve>

namespace corvel {

/// How a change moves on screen: how long it takes, and along which curve.
struct Motion {
    int milliseconds = 0;
    QEasingCurve easing;
};

} // namespace corvel
