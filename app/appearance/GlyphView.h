#pragma once

#include <QColor>
#include <QWidget>

#include "glyphs/Glyph.h"

namespace corvel {

/// A glyph stroked in a square of `size` pixels; `lineWidth` is in the glyph's view-box units.
class GlyphView : public QWidget {
    Q_OBJECT

public:
    GlyphView(Glyph glyph, int size, double lineWidth, const QColor& color, QWidget* parent = nullptr);

    Glyph glyph() const { return m_glyph; }
    void setGlyph(Glyph glyph);
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Glyph m_glyph;
    double m_lineWidth;
    QColor m_color;
};

} // namespace corvel
