/*
 * Tests the SVG path parser in three ways: exact segments for valid text, the first error and its
 * offset for malformed text, and geometry for arcs. Arcs come out as cubics whose control points
 * are an implementation detail, so they are sampled and compared with the ellipse they should
 * follow. The printers let GoogleTest show segments and errors readably when a case fails.
 */
#include "glyphs/SVGPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace corvel {

// Must live in the same namespace as the type, because GoogleTest finds PrintTo by
// argument-dependent lookup.
void PrintTo(const SVGPathError& error, std::ostream* os)
{
    *os << error.what();
}

void PrintTo(const GlyphSegment& segment, std::ostream* os)
{
    // Indexed by the numeric value of the kind, so the order must follow the enum.
    static constexpr const char* names[] = {"move", "line", "cubic", "close"};
    *os << names[static_cast<int>(segment.kind())];
    for (const GlyphPoint& p : segment.points()) {
        *os << " (" << p.x << ", " << p.y << ")";
    }
}

namespace {

using Segments = std::vector<GlyphSegment>;

GlyphSegment move(double x, double y)
{
    return GlyphSegment::move({x, y});
}

GlyphSegment line(double x, double y)
{
    return GlyphSegment::line({x, y});
}

GlyphSegment cubic(GlyphPoint c1, GlyphPoint c2, GlyphPoint end)
{
    return GlyphSegment::cubic(c1, c2, end);
}

// Compares kinds first, because std::equal reads as many points from b as a has. The tolerance
// covers rounding, such as the thirds that come from turning quadratics into cubics.
bool near(const GlyphSegment& a, const GlyphSegment& b)
{
    if (a.kind() != b.kind()) {
        return false;
    }
    return std::equal(a.points().begin(), a.points().end(), b.points().begin(),
        [](GlyphPoint p, GlyphPoint q) { return std::abs(p.x - q.x) < 1e-9 && std::abs(p.y - q.y) < 1e-9; });
}

struct ParseCase {
    std::string data;
    Segments expected;
};

void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << testing::PrintToString(c.data);
}

class SVGPathParses : public testing::TestWithParam<ParseCase> { };

TEST_P(SVGPathParses, GivesSegments)
{
    const Segments segments = SVGPath::parse(GetParam().data);
    // Stops on a different count, since the loop indexes both lists together.
    ASSERT_EQ(segments.size(), GetParam().expected.size()) << testing::PrintToString(segments);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        EXPECT_TRUE(near(segments[i], GetParam().expected[i]))
            << "segment " << i << ": " << testing::PrintToString(segments[i]) << " expected "
            << testing::PrintToString(GetParam().expected[i]);
    }
}

// Examples: S after C0 1 2 3 4 4 mirrors (2, 3) about (4, 4) to get (6, 5). Q3 3 6 0 from the
// origin puts its controls two thirds of the way to (3, 3) from each end, giving (2, 2) and (4,
// 2). T12 0 then mirrors (3, 3) about (6, 0) to (9, −3), giving (8, −2) and (10, −2).
INSTANTIATE_TEST_SUITE_P(Commands, SVGPathParses,
    testing::Values(ParseCase{"", {}}, ParseCase{" ,\n\t, ", {}},
        // Pairs after a move are lines, relative after a relative move.
        ParseCase{"M10 10 20 20", {move(10, 10), line(20, 20)}}, ParseCase{"m10 10 5 5", {move(10, 10), line(15, 15)}},
        ParseCase{"M0 0L10 0z", {move(0, 0), line(10, 0), GlyphSegment::close()}},
        ParseCase{"M1 2 L3 4 H5 V6", {move(1, 2), line(3, 4), line(5, 4), line(5, 6)}},
        ParseCase{"M1 2 l3 4 h5 v6", {move(1, 2), line(4, 6), line(9, 6), line(9, 12)}},
        ParseCase{"M0 0 h1 1 v2 2", {move(0, 0), line(1, 0), line(2, 0), line(2, 2), line(2, 4)}},
        // A close returns to the subpath's start, which a following relative move starts from.
        ParseCase{"m1 1 l2 0 z m1 1", {move(1, 1), line(3, 1), GlyphSegment::close(), move(2, 2)}},
        ParseCase{"M0 0 C1 2 3 4 5 6", {move(0, 0), cubic({1, 2}, {3, 4}, {5, 6})}},
        ParseCase{"M1 1 c1 2 3 4 5 6 1 1 2 2 3 3",
            {move(1, 1), cubic({2, 3}, {4, 5}, {6, 7}), cubic({7, 8}, {8, 9}, {9, 10})}},
        ParseCase{
            "M0 0 C0 1 2 3 4 4 S8 6 8 8", {move(0, 0), cubic({0, 1}, {2, 3}, {4, 4}), cubic({6, 5}, {8, 6}, {8, 8})}},
        ParseCase{"M0 0 s1 1 2 2", {move(0, 0), cubic({0, 0}, {1, 1}, {2, 2})}},
        ParseCase{"M0 0 Q3 3 6 0", {move(0, 0), cubic({2, 2}, {4, 2}, {6, 0})}},
        ParseCase{
            "M0 0 Q3 3 6 0 T12 0", {move(0, 0), cubic({2, 2}, {4, 2}, {6, 0}), cubic({8, -2}, {10, -2}, {12, 0})}},
        ParseCase{"M0 0 q3 3 6 0 t6 0", {move(0, 0), cubic({2, 2}, {4, 2}, {6, 0}), cubic({8, -2}, {10, -2}, {12, 0})}},
        // A T after a cubic, and an S after a quadratic, take the current point as control.
        ParseCase{"M0 0 C1 1 2 2 3 3 T6 6", {move(0, 0), cubic({1, 1}, {2, 2}, {3, 3}), cubic({3, 3}, {4, 4}, {6, 6})}},
        ParseCase{"M0 0 Q1 1 2 0 S4 4 6 0",
            {move(0, 0), cubic({2.0 / 3, 2.0 / 3}, {4.0 / 3, 2.0 / 3}, {2, 0}), cubic({2, 0}, {4, 4}, {6, 0})}},
        // Numbers: signs and points start new numbers, exponents belong to the number.
        ParseCase{"M10-5", {move(10, -5)}}, ParseCase{"M1.5.5", {move(1.5, 0.5)}},
        ParseCase{"M-.5-.5", {move(-0.5, -0.5)}}, ParseCase{"M+3,4", {move(3, 4)}}, ParseCase{"M5. 6", {move(5, 6)}},
        ParseCase{"M1e1 2E-1", {move(10, 0.2)}}, ParseCase{"M1e+1,.5e1", {move(10, 5)}},
        ParseCase{"M1,2,L3,4", {move(1, 2), line(3, 4)}}, ParseCase{"M1\r\n2\u00A0L3\t4", {move(1, 2), line(3, 4)}},
        // Arcs that are no curves.
        ParseCase{"M5 5 A3 3 0 0 1 5 5", {move(5, 5)}}, ParseCase{"M0 0 A0 5 0 0 1 10 0", {move(0, 0), line(10, 0)}},
        ParseCase{"M0 0 a5 0 0 0 1 10 0", {move(0, 0), line(10, 0)}}));

struct ErrorCase {
    std::string data;
    SVGPathError expected;
};

void PrintTo(const ErrorCase& c, std::ostream* os)
{
    *os << testing::PrintToString(c.data);
}

class SVGPathRejects : public testing::TestWithParam<ErrorCase> { };

TEST_P(SVGPathRejects, ThrowsFirstFault)
{
    try {
        SVGPath::parse(GetParam().data);
        // Reached only if nothing was thrown.
        FAIL() << "parsed";
    } catch (const SVGPathError& error) {
        EXPECT_EQ(error, GetParam().expected) << error.what();
    }
}

// A missing number is reported where reading stopped, so "M0 0 L5" fails at its end, 7. Extra
// pairs after a move report 'L', as they are implicit lines. An "e" without digits is not an
// exponent and is left over as the next character. In the no-break space case a count of UTF-8
// bytes would give 11 instead of 10.
INSTANTIATE_TEST_SUITE_P(Malformed, SVGPathRejects,
    testing::Values(ErrorCase{"M0 0z5", SVGPathError::noCommand(5)}, ErrorCase{"10 10", SVGPathError::noCommand(0)},
        ErrorCase{"\xff", SVGPathError::noCommand(0)}, ErrorCase{"M0 0 X", SVGPathError::unexpectedCharacter("X", 5)},
        ErrorCase{"M0 0 L5", SVGPathError::missingNumber('L', 7)},
        ErrorCase{"M0 0 L-", SVGPathError::missingNumber('L', 6)},
        ErrorCase{"M0 0 Lx", SVGPathError::missingNumber('L', 6)},
        ErrorCase{"M0 0 L-x", SVGPathError::missingNumber('L', 7)},
        ErrorCase{"M0 0 L-.", SVGPathError::missingNumber('L', 8)},
        ErrorCase{"M0 0L1 2e", SVGPathError::unexpectedCharacter("e", 8)},
        ErrorCase{"M0 0 1e", SVGPathError::missingNumber('L', 6)},
        ErrorCase{"M1.5.5 3", SVGPathError::missingNumber('L', 8)},
        ErrorCase{"M0 0 c1 2 3", SVGPathError::missingNumber('c', 11)},
        // Arc flags are single characters 0 or 1.
        ErrorCase{"M0 0 A5 5 0 2 0 10 10", SVGPathError::missingNumber('A', 12)},
        ErrorCase{"M0 0 a5 5 0 1", SVGPathError::missingNumber('a', 13)},
        // Offsets count what a person sees: a CR LF pair, a letter with its accent, a no-break space.
        ErrorCase{"M0 0\r\nX", SVGPathError::unexpectedCharacter("X", 5)},
        ErrorCase{"M0 0 L1\u0301 2", SVGPathError::missingNumber('L', 6)},
        ErrorCase{"M0 0\u00A0L1 2 \u0416", SVGPathError::unexpectedCharacter("\u0416", 10)},
        ErrorCase{"M0 0 e\u0301", SVGPathError::unexpectedCharacter("e\u0301", 5)}));

// Points along every curve of a path, as the stroke would pass them.
std::vector<GlyphPoint> samples(const Segments& segments)
{
    std::vector<GlyphPoint> points;
    GlyphPoint current;
    for (const GlyphSegment& segment : segments) {
        // Uses the Bernstein weights, which sum to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and
        // 0.125. Steps begin at 1 because the start was already added as the previous segment's
        // end.
        if (segment.kind() == GlyphSegment::Kind::cubic) {
            const auto p = segment.points();
            for (int step = 1; step <= 64; ++step) {
                const double t = step / 64.0;
                const double u = 1 - t;
                const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
                points.push_back({a * current.x + b * p[0].x + c * p[1].x + d * p[2].x,
                    a * current.y + b * p[0].y + c * p[1].y + d * p[2].y});
            }
        }
        // Must follow the sampling, which needs the segment's start in current. A segment without
        // an end adds no point and leaves current where it was.
        if (const GlyphPoint* end = segment.end()) {
            current = *end;
            points.push_back(current);
        }
    }
    return points;
}

struct Bounds {
    double left, top, right, bottom;
};

Bounds bounds(const std::vector<GlyphPoint>& points)
{
    // Needs at least one point. Starting from the first one, not from zeros, keeps the origin out
    // of the box unless the path goes there.
    Bounds b{points.front().x, points.front().y, points.front().x, points.front().y};
    for (const GlyphPoint& p : points) {
        b = {std::min(b.left, p.x), std::min(b.top, p.y), std::max(b.right, p.x), std::max(b.bottom, p.y)};
    }
    return b;
}

void expectBounds(const Bounds& actual, const Bounds& expected, double tolerance)
{
    EXPECT_NEAR(actual.left, expected.left, tolerance);
    EXPECT_NEAR(actual.top, expected.top, tolerance);
    EXPECT_NEAR(actual.right, expected.right, tolerance);
    EXPECT_NEAR(actual.bottom, expected.bottom, tolerance);
}

// Every sampled point lies on the ellipse ((x − cx) / a)² + ((y − cy) / b)² = 1.
void expectOnEllipse(const std::vector<GlyphPoint>& points, GlyphPoint centre, double a, double b)
{
    // The square root turns the deviation into a fraction of the radius, so 1e-3 allows 0.1
    // percent. The axes are taken as parallel to x and y.
    for (const GlyphPoint& p : points) {
        const double dx = (p.x - centre.x) / a;
        const double dy = (p.y - centre.y) / b;
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 1, 1e-3) << "(" << p.x << ", " << p.y << ")";
    }
}

GlyphPoint lastPoint(const Segments& segments)
{
    // Only for paths that are not empty and whose last segment has an end point.
    return *segments.back().end();
}

TEST(SVGPathArc, HalfCircleSweepsUpOnScreen)
{
    const Segments segments = SVGPath::parse("M0 0 A5 5 0 0 1 10 0");
    EXPECT_EQ(lastPoint(segments), (GlyphPoint{10, 0}));
    const auto points = samples(segments);
    expectOnEllipse(points, {5, 0}, 5, 5);
    // With y growing downwards, sweep flag 1 from left to right passes through negative y, hence
    // the top at −5.
    expectBounds(bounds(points), {0, -5, 10, 0}, 0.01);
}

TEST(SVGPathArc, SmallAndLargeArcOfOneCircle)
{
    // Radius 10 through (0, 0) and (10, 0): the short way bulges about 1.3, the long way about 18.7.
    const auto small = samples(SVGPath::parse("M0 0 A10 10 0 0 1 10 0"));
    const auto large = samples(SVGPath::parse("M0 0 A10 10 0 1 1 10 0"));
    // The centre lies √(10² − 5²) ≈ 8.66 from the chord, below it for the small arc and above it
    // for the large one. That gives bulges of 10 − 8.66 = 1.34 and 10 + 8.66 = 18.66.
    expectOnEllipse(small, {5, 8.660254037844386}, 10, 10);
    expectOnEllipse(large, {5, -8.660254037844386}, 10, 10);
    expectBounds(bounds(small), {0, -1.339746, 10, 0}, 0.01);
    expectBounds(bounds(large), {-5, -18.660254, 15, 0}, 0.01);
}

TEST(SVGPathArc, RadiiTooSmallAreScaledUntilTheArcFits)
{
    const auto points = samples(SVGPath::parse("M0 0 A1 1 0 0 0 10 0"));
    // Points 10 apart need a radius of at least 5, so the given radius of 1 grows to exactly that.
    // Sweep flag 0 makes the arc bulge downwards, to y = 5.
    expectOnEllipse(points, {5, 0}, 5, 5);
    expectBounds(bounds(points), {0, 0, 10, 5}, 0.01);
}

TEST(SVGPathArc, RotatedEllipse)
{
    // Major axis turned upright: the two points are the ends of it, the bulge is the minor radius.
    const auto points = samples(SVGPath::parse("M0 0 A10 5 90 0 1 0 20"));
    // The rotation by 90° swaps the radii: 5 across and 10 upright.
    expectOnEllipse(points, {0, 10}, 5, 10);
    expectBounds(bounds(points), {0, 0, 5, 20}, 0.01);
}

TEST(SVGPathArc, RelativeArcWithFlagsWrittenTogether)
{
    // The flags need no separator: "10 10 10" is the large-arc flag 1, the sweep flag 0, then x 10.
    // The radius 5 is too small for points 14.1 apart, so the arc is the half circle between them.
    const Segments segments = SVGPath::parse("M2 3 a5 5 0 10 10 10");
    EXPECT_EQ(lastPoint(segments), (GlyphPoint{12, 13}));
    // The centre is halfway between (2, 3) and (12, 13), and the radius is half their distance,
    // √200 / 2 = √50 ≈ 7.07.
    expectOnEllipse(samples(segments), {7, 8}, std::sqrt(50.0), std::sqrt(50.0));
}

TEST(SVGPathArc, NearlyFullTurnStaysOnItsCircle)
{
    // 350° of a circle of radius 5 around (5, 0).
    const double angle = 10 * std::acos(-1) / 180;
    // The start is the leftmost point of the circle and the end lies 10° above it, near (0.076,
    // −0.868). The large-arc flag picks the remaining 350°.
    const GlyphPoint end{5 - 5 * std::cos(angle), -5 * std::sin(angle)};
    // std::to_string keeps six decimals, an error far below the tolerances used here.
    const std::string data = "M0 0 A5 5 0 1 0 " + std::to_string(end.x) + " " + std::to_string(end.y);
    const auto points = samples(SVGPath::parse(data));
    expectOnEllipse(points, {5, 0}, 5, 5);
    expectBounds(bounds(points), {0, -5, 10, 5}, 0.01);
}

TEST(SVGPathArc, NumbersBeyondRangeGiveALineNotACrash)
{
    // 1e999 overflows to infinity and 1e-999 underflows to 0. Neither works as a radius, so each
    // arc becomes a straight line to its end.
    const Segments segments = SVGPath::parse("M0 0 A1e999 1 0 0 1 10 0 A1 1e-999 0 0 1 20 0");
    EXPECT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[1], GlyphSegment::line({10, 0}));
    EXPECT_EQ(segments[2], GlyphSegment::line({20, 0}));
    // In coordinates the infinity is kept, with its sign, and parsing does not fail.
    EXPECT_EQ(SVGPath::parse("M1e999 -1e999")[0],
        GlyphSegment::move({std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}));
}

} // namespace
} // namespace corvel
