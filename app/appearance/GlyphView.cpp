/*
 * Shows one glyph whose shape and colour can change after construction, stroking it afresh at each
 * repaint.
 */
#include "appearance/GlyphView.h"

#include <QPainter>

#include "appearance/GlyphPainter.h"

namespace corvel {

GlyphView::GlyphView(Glyph glyph, int size, double lineWidth, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_glyph(glyph)
    , m_lineWidth(lineWidth)
    , m_color(color)
{
    setFixedSize(size, size);
    // Mouse events pass through to the widget beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GlyphView::setGlyph(Glyph glyph)
{
    // Setting the same glyph again costs no repaint.
    if (glyph != m_glyph) {
        m_glyph = glyph;
        update();
    }
}

void GlyphView::setColor(const QColor& color)
{
    if (color != m_color) {
        m_color = color;
        update();
    }
}

void GlyphView::paintEvent(QPaintEvent*)
{
    // The painter must be created inside the paint event, where Qt allows drawing on a widget.
    QPainter painter(this);
    GlyphPainter::stroke(painter, m_glyph, rect(), m_lineWidth, m_color);
}

} // namespace corvel
