#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

namespace corvel {

/// The soft shadow that an opaque rectangle casts straight down onto what lies under it: the
/// rectangle filled with the shadow's colour and blurred by a Gaussian whose standard deviation is
/// half the radius, so that the shadow has faded out `radius` pixels beyond the rectangle's edges.
namespace DropShadow {

/// The shadow of a rectangle of `size`, lying `radius` pixels in from every edge of the image.
QImage image(QSize size, int radius, const QColor& color);

} // namespace DropShadow

} // namespace corvel
