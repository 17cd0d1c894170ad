#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <functional>

namespace corvel::test {

/// The smallest rectangle around the pixels of `area` in `image` for which `matches` holds; empty
/// when none does. Pixels compare by their colour alone, whatever their alpha.
inline QRect pixelBounds(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& matches)
{
    QRect bounds;
    const QRect within = area.intersected(image.rect());
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            if (matches(image.pixel(x, y) & RGB_MASK)) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

/// Where anything but `background` is drawn within `area`.
inline QRect inkBounds(const QImage& image, const QRect& area, const QColor& background)
{
    const QRgb ground = background.rgb() & RGB_MASK;
    return pixelBounds(image, area, [ground](QRgb pixel) { return pixel != ground; });
}

/// Where `color` itself is drawn within `area`.
inline QRect colorBounds(const QImage& image, const QRect& area, const QColor& color)
{
    const QRgb wanted = color.rgb() & RGB_MASK;
    return pixelBounds(image, area, [wanted](QRgb pixel) { return pixel == wanted; });
}

/// The colour of one pixel, without its alpha, for comparing with a palette colour.
inline QColor colorAt(const QImage& image, const QPoint& point)
{
    return QColor(image.pixel(point) & RGB_MASK);
}

} // namespace corvel::test
