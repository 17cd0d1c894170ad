/*
 * Turns one elliptical arc of a path, given by its end points, radii, rotation and two flags, into
 * cubic curves added to the caller's segments. append() first sorts out the arcs that cannot be
 * drawn as such: equal end points add nothing, and a zero radius or numbers that are not finite
 * give a straight line. For the others centreForm() finds the ellipse and sweep, which append()
 * cuts into pieces of about a quarter turn at most. The start point is not written out, so the
 * path must already stand there.
 */
#include "glyphs/ArcCurves.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace corvel::ArcCurves {

namespace {

struct Ellipse {
    GlyphPoint centre;
    double rx = 0;
    double ry = 0;
    double cosPhi = 1;
    double sinPhi = 0;

    GlyphPoint rotated(double x, double y) const { return {cosPhi * x - sinPhi * y, sinPhi * x + cosPhi * y}; }

    // `t` is the angle before the radii stretch the circle, not the direction seen from the
    // centre, and the rotation comes after the stretching.
    GlyphPoint point(double t) const
    {
        const GlyphPoint offset = rotated(rx * std::cos(t), ry * std::sin(t));
        return {centre.x + offset.x, centre.y + offset.y};
    }

    // The derivative of point() by `t`, left at its full length because the handle factor in
    // append() counts on it.
    GlyphPoint tangent(double t) const { return rotated(-rx * std::sin(t), ry * std::cos(t)); }
};

bool finite(GlyphPoint p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// The centre parameterisation of the SVG implementation notes: the ellipse, the start angle and the
// signed sweep. Absent when the numbers overflow.
struct CentreForm {
    Ellipse ellipse;
    double theta1 = 0;
    double delta = 0;
};

// The radii must not be zero and the ends must differ, as both end up in divisors.
std::optional<CentreForm> centreForm(GlyphPoint start, const Arc& arc, GlyphPoint end)
{
    double rx = std::abs(arc.rx);
    double ry = std::abs(arc.ry);
    const double phi = arc.rotation * std::numbers::pi / 180;
    const double cosPhi = std::cos(phi);
    const double sinPhi = std::sin(phi);
    const double dx = (start.x - end.x) / 2;
    const double dy = (start.y - end.y) / 2;
    const double x1 = cosPhi * dx + sinPhi * dy;
    const double y1 = -sinPhi * dx + cosPhi * dy;
    const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
    // Radii too small to reach both ends are enlarged just enough. From (0, 0) to (4, 0) with both
    // radii 1, x1 is -2 and lambda 4, so the radii become 2 and the centre falls midway.
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double rx2 = rx * rx;
    const double ry2 = ry * ry;
    const double denominator = rx2 * y1 * y1 + ry2 * x1 * x1;
    // After such an enlargement the difference is zero in theory and may round to below it; the
    // clamp keeps the root real.
    double s = std::sqrt(std::max(0.0, rx2 * ry2 - rx2 * y1 * y1 - ry2 * x1 * x1) / denominator);
    // Two ellipses pass through both ends, with centres on opposite sides of the chord; the flags
    // pick one.
    if (arc.largeArc == arc.sweep) {
        s = -s;
    }
    const double cx1 = s * rx * y1 / ry;
    const double cy1 = -s * ry * x1 / rx;
    CentreForm form;
    form.ellipse = Ellipse{{}, rx, ry, cosPhi, sinPhi};
    const GlyphPoint centreOffset = form.ellipse.rotated(cx1, cy1);
    form.ellipse.centre = {centreOffset.x + (start.x + end.x) / 2, centreOffset.y + (start.y + end.y) / 2};
    const double ux = (x1 - cx1) / rx;
    const double uy = (y1 - cy1) / ry;
    const double vx = (-x1 - cx1) / rx;
    const double vy = (-y1 - cy1) / ry;
    form.theta1 = std::atan2(uy, ux);
    form.delta = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    // atan2 gives the shorter way round, so a turn against the wanted direction is replaced by its
    // complement: -90° becomes 270° when `sweep` is set.
    if (arc.sweep && form.delta < 0) {
        form.delta += 2 * std::numbers::pi;
    } else if (!arc.sweep && form.delta > 0) {
        form.delta -= 2 * std::numbers::pi;
    }
    if (!finite(form.ellipse.centre) || !std::isfinite(form.theta1) || !std::isfinite(form.delta)) {
        return std::nullopt;
    }
    return form;
}

} // namespace

void append(std::vector<GlyphSegment>& segments, GlyphPoint start, const Arc& arc, GlyphPoint end)
{
    if (start == end) {
        return;
    }
    const bool usable
        = finite(start) && finite(end) && std::isfinite(arc.rx) && std::isfinite(arc.ry) && std::isfinite(arc.rotation);
    const std::optional<CentreForm> form
        = usable && arc.rx != 0 && arc.ry != 0 ? centreForm(start, arc, end) : std::nullopt;
    if (!form) {
        segments.push_back(GlyphSegment::line(end));
        return;
    }
    // A sweep of 270° gives three pieces; the lower bound keeps a tiny sweep from giving none.
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(form->delta) / (std::numbers::pi / 2))));
    const double delta = form->delta / pieces;
    // The handle length that fits a cubic to an arc, about 0.552 for a quarter turn. It takes the
    // sign of `delta`, so the handles also point the right way on a backward sweep.
    const double k = 4.0 / 3.0 * std::tan(delta / 4);
    const Ellipse& ellipse = form->ellipse;
    double theta = form->theta1;
    for (int piece = 0; piece < pieces; ++piece) {
        const GlyphPoint from = ellipse.point(theta);
        const GlyphPoint fromTangent = ellipse.tangent(theta);
        // The last piece takes the given end itself, so rounding in the angles leaves no gap
        // before the next segment.
        const GlyphPoint to = piece + 1 == pieces ? end : ellipse.point(theta + delta);
        const GlyphPoint toTangent = ellipse.tangent(theta + delta);
        segments.push_back(GlyphSegment::cubic({from.x + k * fromTangent.x, from.y + k * fromTangent.y},
            {to.x - k * toTangent.x, to.y - k * toTangent.y}, to));
        theta += delta;
    }
}

} // namespace corvel::ArcCurves
