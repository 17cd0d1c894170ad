#include "charts/PlacedText.h"

#include <QPainter>

namespace corvel {

namespace {

// Names from users' files may hold line breaks; a label is always one line.
QString oneLine(QString text)
{
    for (QChar& c : text) {
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            c = u' ';
        }
    }
    return text;
}

} // namespace

PlacedText::PlacedText(const QString& text, const QFont& font, const QColor& color)
    : text(oneLine(text))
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
