#pragma once

#include <QColor>
#include <QRectF>

#include <cstdint>
#include <string>
#include <vector>

class QPainter;

namespace corvel {

/// One filled shape of a chart that moves with the counts: a bar or a piece of one, a donut sector,
/// an over-time cell or dot. Between two drawings of a chart a mark is known by its row and piece.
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
    /// column; none for a whole row): what tells it apart, and what decides how strongly it is drawn.
    std::string key;
    std::string part;
    Shape shape = Shape::rect;
    Place place;
    /// The mark with nothing counted: where it grows from, and shrinks back to.
    Place empty;
    QColor color;
    /// Where the row and the piece stand in the drawing that made the mark, for a painter that tells
    /// its own marks apart by place rather than by key; a mark on its way out belongs to another drawing.
    std::uint32_t row = 0;
    std::uint32_t piece = 0;
    bool leaving = false;

    /// Fills the mark where it lies.
    void draw(QPainter& painter) const;
};

/// The marks drawn at `progress` (0 to 1) of a move from `from` to `to`: a mark of both moves from one
/// place and colour to the other; a new one grows from its empty place; a gone one shrinks to its own
/// and is drawn under the others. A mark of the same row and piece but another shape counts as one gone
/// and one new.
std::vector<ChartMark> marksBetween(
    const std::vector<ChartMark>& from, const std::vector<ChartMark>& to, double progress);

} // namespace corvel
