#pragma once

#include <QSize>
#include <QStringList>

#include <functional>

class QPainter;
class QWidget;

namespace corvel::test {

/// Every text that `draw` puts down on a surface of `size`, in the order drawn. Nothing is
/// rasterised: the surface keeps the texts and drops the rest, so a test reads what a chart or a
/// card writes, wherever it writes it.
QStringList paintedTexts(QSize size, const std::function<void(QPainter&)>& draw);

/// Every text that `widget` and its visible children paint.
QStringList paintedTexts(QWidget& widget);

} // namespace corvel::test
