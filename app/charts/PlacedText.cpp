#include "charts/PlacedText.h"

#include <QPainter>

#include "widgets/TextFit.h"

namespace corvel {

PlacedText::PlacedText(const QString& text, const QFont& font, const QColor& color)
    : text(TextFit::oneLine(text))
    , font(font)
    , color(color)
{
    this->text.setTextFormat(Qt::PlainText);
    this->text.setPerformanceHint(QStaticText::AggressiveCaching);
    this->text.prepare(QTransform(), font);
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
