/*
 * Chooses between a device's glyph and a tablet outline built in here, and strokes it fitted into
 * the square. The symbol name looked up for the class and brand decides both the drawing and the
 * line width.
 */
#include "appearance/DeviceIconPainter.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include "appearance/GlyphPainter.h"
#include "glyphs/Glyph.h"
#include "glyphs/SVGPath.h"

namespace corvel::DeviceIconPainter {

namespace {

// A tablet upright with a small home indicator, in a 24-unit view box like the glyphs.
constexpr std::string_view tabletPathData = "M5.5 2.5h13a2 2 0 0 1 2 2v15a2 2 0 0 1-2 2h-13a2 2 0 0 1-2-2v-15a2 2 0 0 "
                                            "1 2-2zM11 19h2";

const QPainterPath& tabletOutline()
{
    // Parsed at the first call and shared by later ones.
    static const QPainterPath outline = GlyphPainter::pathOf(SVGPath::parse(tabletPathData));
    return outline;
}

void strokeTablet(QPainter& painter, const QRectF& square, const QColor& color)
{
    // A square of 48 by 36 gives scale 1.5; the 24 units then take 36 pixels, starting 18 left of
    // and above the centre.
    const double scale = std::min(square.width(), square.height()) / 24;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(square.center() - QPointF(12 * scale, 12 * scale));
    painter.scale(scale, scale);
    // The painter is already scaled, so the width is in view-box units: 1.0 is drawn 1.5 pixels
    // wide at scale 1.5.
    painter.setPen(QPen(color, symbolLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tabletOutline());
    painter.restore();
}

} // namespace

void paint(QPainter& painter, DeviceClass deviceClass, std::optional<std::string_view> brand, const QRectF& square,
    const QColor& color)
{
    const auto symbol = Glyphs::symbolName(deviceClass, brand);
    if (!symbol) {
        GlyphPainter::stroke(painter, Glyphs::forDeviceClass(deviceClass), square, glyphLineWidth, color);
    } else if (*symbol == "ipad") {
        strokeTablet(painter, square, color);
    } else {
        // A symbol other than the tablet keeps the class's own glyph and differs only in its
        // lighter line.
        GlyphPainter::stroke(painter, Glyphs::forDeviceClass(deviceClass), square, symbolLineWidth, color);
    }
}

} // namespace corvel::DeviceIconPainter
