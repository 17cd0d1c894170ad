/*
 * Lays a text out once in its font so that later drawing and size queries reuse that layout.
 */
#include "charts/PlacedText.h"

#include <QPainter>

#include "charts/ChartLabels.h"
#include "widgets/TextFit.h"

namespace corvel {

PlacedText::PlacedText(const QString& text, const QFont& font, const QColor& color)
    : text(TextFit::oneLine(text))
    , font(font)
    , color(color)
{
    // Without this Qt would guess the format, and a label that looks like markup could be rendered
    // as rich text.
    this->text.setTextFormat(Qt::PlainText);
    this->text.setPerformanceHint(QStaticText::AggressiveCaching);
    this->text.prepare(QTransform(), font);
}

void PlacedText::placeInside(QPointF wanted, const QRectF& area)
{
    at = ChartLabels::keptInside(QRectF(wanted, size()), area);
}

void PlacedText::draw(QPainter& painter) const
{
    draw(painter, color);
}

void PlacedText::draw(QPainter& painter, const QColor& ink) const
{
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawStaticText(at, text);
}

} // namespace corvel
