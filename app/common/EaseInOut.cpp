/*
 * Builds the easing from one Bézier segment, which must end at (1, 1).
 */
#include "common/EaseInOut.h"

#include <QPointF>

namespace corvel {

QEasingCurve easeInOut()
{
    QEasingCurve easing(QEasingCurve::BezierSpline);
    easing.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return easing;
}

} // namespace corvel
