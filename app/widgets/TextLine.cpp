/*
 * Paints one line of text, shortened afresh on each paint from the whole text in m_text. The size
 * hint measures the whole text, so the widget asks for its full width, while the minimum width of
 * zero lets a layout squeeze it. Only a new text affects the geometry; colour, elision and
 * alignment just repaint.
 */
#include "widgets/TextLine.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace corvel {

TextLine::TextLine(const QString& identifier, const QFont& font, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_font(font)
    , m_color(color)
{
    setObjectName(identifier);
    setFont(font);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Mouse events pass to what lies beneath, so a line placed on a clickable widget does not
    // block it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TextLine::setText(const QString& text)
{
    if (text == m_text) {
        return;
    }
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void TextLine::setColor(const QColor& color)
{
    if (color == m_color) {
        return;
    }
    m_color = color;
    update();
}

void TextLine::setElideMode(Qt::TextElideMode mode)
{
    m_elide = mode;
    update();
}

void TextLine::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

QString TextLine::shownText() const
{
    return QFontMetricsF(m_font).elidedText(m_text, m_elide, width());
}

QSize TextLine::sizeHint() const
{
    const QFontMetricsF metrics(m_font);
    // Rounded up, since a width below the advance would elide a text that was given all it asked
    // for: 80.2 becomes 81.
    return {
        static_cast<int>(std::ceil(metrics.horizontalAdvance(m_text))), static_cast<int>(std::ceil(metrics.height()))};
}

QSize TextLine::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void TextLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(m_font);
    painter.setPen(m_color);
    painter.drawText(rect(), static_cast<int>(m_alignment | Qt::AlignVCenter | Qt::TextSingleLine), shownText());
}

} // namespace corvel
