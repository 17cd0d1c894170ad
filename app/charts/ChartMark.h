#pragma once

#include <QColor>
#include <QRectF>

#include <cstdint>
#include <string>

class QPainter;

namespace corvel {

/// One filled shape of a chart that stands for counts: a bar or a piece of one, a donut sector, an
/// over-time cell or dot.
struct ChartMark {
    enum class Shape : std::uint8_t { rect, ellipse, sector };

    /// Where a mark lies: its rectangle (for a sector, the donut's square) and, for a sector, its
    /// angles in radians from straight up, growing clockwise.
    struct Place {
        QRectF rect;
        double start = 0;
        double end = 0;

        friend bool operator==(const Place&, const Place&) = default;
    };

    /// The row the mark belongs to, and which piece of the row it is (a split series, an over-time
    /// column; none for a whole row): what decides how strongly it is drawn.
    std::string key;
    std::string part;
    Shape shape = Shape::rect;
    Place place;
    QColor color;
    /// Where the row and the piece stand in the chart drawn, for a painter that tells its own marks
    /// apart by place rather than by key; a mark on its way out belongs to no place of it.
    std::uint32_t row = 0;
    std::uint32_t piece = 0;
    bool leaving = false;

    /// Fills the mark where it lies.
    void draw(QPainter& painter) const;
};

} // namespace corvel
