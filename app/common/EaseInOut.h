#pragma once

#include <QEasingCurve>

namespace corvel {

/// The curve of the window's fades: slow at both ends, as the platform's standard ease in and out
/// (a cubic Bézier through (0.42, 0) and (0.58, 1)).
QEasingCurve easeInOut();

} // namespace corvel
