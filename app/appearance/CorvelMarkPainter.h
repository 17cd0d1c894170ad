#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace corvel {

/// The product mark: eight petals in the accent around a light disc. Its radius is 11/24 of the
/// width of the rectangle it is drawn in, centred there.
namespace CorvelMarkPainter {

void paint(QPainter& painter, const QRectF& rect, const QColor& accent);

} // namespace CorvelMarkPainter

} // namespace corvel
