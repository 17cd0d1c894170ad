#pragma once

#include <array>
#include <span>

namespace corvel {

/// A point in a glyph's view box: origin at the top left, y growing downwards.
struct GlyphPoint {
    double x = 0;
    double y = 0;

    friend bool operator==(const GlyphPoint&, const GlyphPoint&) = default;
};

/// One step of a glyph outline, the shape every path command is reduced to.
class GlyphSegment {
public:
    enum class Kind { move, line, cubic, close };

    static GlyphSegment move(GlyphPoint to) { return GlyphSegment(Kind::move, {to}); }
    static GlyphSegment line(GlyphPoint to) { return GlyphSegment(Kind::line, {to}); }
    static GlyphSegment cubic(GlyphPoint control1, GlyphPoint control2, GlyphPoint end)
    {
        return GlyphSegment(Kind::cubic, {control1, control2, end});
    }
    static GlyphSegment close() { return GlyphSegment(Kind::close, {}); }

    Kind kind() const noexcept { return m_kind; }

    /// One point for a move or a line, the two control points and the end for a cubic curve, none
    /// for a close.
    std::span<const GlyphPoint> points() const noexcept;

    /// The point the segment ends at; absent for a close.
    const GlyphPoint* end() const noexcept;

    friend bool operator==(const GlyphSegment&, const GlyphSegment&) = default;

private:
    GlyphSegment(Kind kind, std::array<GlyphPoint, 3> points) : m_kind(kind), m_points(points) { }

    Kind m_kind;
    std::array<GlyphPoint, 3> m_points;
};

} // namespace corvel
