#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

#include <array>

class QPainter;

namespace corvel {

/// Numbers whose digits all take the same width, so that counts in a column line up and a number
/// that changes does not jitter: each digit is set centred in a cell as wide as the font's widest
/// digit, every other character at its own width. Made once per font and kept by whoever draws.
class EqualDigits {
public:
    explicit EqualDigits(const QFont& font);

    const QFont& font() const { return m_font; }
    /// The width of one digit's cell.
    double cell() const { return m_cell; }

    double width(const QString& text) const;
    /// Draws `text` in `rect`, placed by the horizontal part of `alignment` and centred vertically,
    /// in the painter's pen; the painter's font is set to this font.
    void draw(QPainter& painter, const QRectF& rect, Qt::Alignment alignment, const QString& text) const;

private:
    /// The advance of `unit` set on its own. The ten digits are measured once, when made: numbers are
    /// drawn on every paint, and measuring a digit means shaping it.
    double advance(QChar unit) const;

    QFont m_font;
    double m_cell;
    std::array<double, 10> m_advances{};
};

} // namespace corvel
