#include "widgets/DropShadow.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace corvel {

namespace {

/// How much of a Gaussian of deviation `sigma` centred on each pixel of a line of `length`
/// pixels falls on the span from `from` to `from + extent`: the blurred span, one pixel at a time.
std::vector<double> coverage(int length, int from, int extent, double sigma)
{
    std::vector<double> line(static_cast<std::size_t>(length));
    const double scale = 1 / (sigma * std::numbers::sqrt2);
    for (int x = 0; x < length; ++x) {
        const double centre = x + 0.5;
        line[static_cast<std::size_t>(x)]
            = (std::erf((from + extent - centre) * scale) - std::erf((from - centre) * scale)) / 2;
    }
    return line;
}

} // namespace

QImage DropShadow::image(QSize size, int radius, const QColor& color)
{
    if (radius <= 0) {
        // Nothing blurs it: the rectangle itself.
        QImage solid(size, QImage::Format_ARGB32_Premultiplied);
        solid.fill(color);
        return solid;
    }
    QImage shadow(size.grownBy({radius, radius, radius, radius}), QImage::Format_ARGB32_Premultiplied);
    // A Gaussian blur of a rectangle is the product of the blurs of its two sides.
    const double sigma = radius / 2.0;
    const std::vector<double> across = coverage(shadow.width(), radius, size.width(), sigma);
    const std::vector<double> down = coverage(shadow.height(), radius, size.height(), sigma);
    for (int y = 0; y < shadow.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < shadow.width(); ++x) {
            const double alpha
                = color.alphaF() * across[static_cast<std::size_t>(x)] * down[static_cast<std::size_t>(y)];
            line[x] = qPremultiply(qRgba(color.red(), color.green(), color.blue(), qRound(alpha * 255)));
        }
    }
    return shadow;
}

} // namespace corvel
