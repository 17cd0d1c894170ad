/*
 * Draws a ring of three coloured arcs from a fixed table. `arcs` holds the angles clockwise from 3
 * o'clock, `qtArc` turns each into Qt's units and direction, and `paintEvent` strokes them with a
 * pen as wide as the ring.
 */
#include "settings/SampleDonut.h"

#include <QPainter>

#include <cmath>

#include "appearance/Palette.h"

namespace corvel {

const std::array<SampleDonut::Arc, 3>& SampleDonut::arcs()
{
    // Each segment gives up 1.8 degrees as its gap: 42 % of 360 is 151.2, so the first spans
    // 149.4, from -90 to 59.4, and the next starts at 61.2. The last ends at 268.2, 1.8 short of
    // 270, where the first began.
    static const std::array<Arc, 3> table{{
        {Ink::accent, -90, 59.4},
        {Ink::text, 61.2, 160.2},
        {Ink::muted, 162, 268.2},
    }};
    return table;
}

SampleDonut::QtArc SampleDonut::qtArc(const Arc& arc)
{
    // Qt counts angles counter-clockwise with y pointing up: a clockwise angle on screen is its negative.
    return {static_cast<int>(std::lround(-arc.start * 16)), static_cast<int>(std::lround(-(arc.end - arc.start) * 16))};
}

SampleDonut::SampleDonut(const QColor& accent, QWidget* parent) : QWidget(parent), m_accent(accent)
{
    setObjectName(QStringLiteral("preview.donut"));
    setAccessibleName(QStringLiteral("Sample donut chart in the chosen accent"));
}

void SampleDonut::setAccent(const QColor& accent)
{
    if (accent != m_accent) {
        m_accent = accent;
        update();
    }
}

void SampleDonut::paintEvent(QPaintEvent*)
{
    const double side = width();
    const double ring = ringShare * side;
    // The pen reaches half its width past the path. At a width of 220 the ring is 46.2 and the
    // radius 86.9, so the outer edge lies at 86.9 + 23.1 = 110, right on the widget's side.
    const double radius = (side - ring) / 2;
    const QPointF centre(side / 2, height() / 2.0);
    const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Arc& arc : arcs()) {
        const QColor ink = arc.ink == Ink::accent ? m_accent
                           : arc.ink == Ink::text ? Palette::text
                                                  : Palette::mutedText;
        // Flat caps end each arc at its own angle; round or square ones would run on by half the
        // pen's width and close the narrow gaps.
        painter.setPen(QPen(ink, ring, Qt::SolidLine, Qt::FlatCap));
        const QtArc drawn = qtArc(arc);
        painter.drawArc(circle, drawn.start, drawn.span);
    }
}

} // namespace corvel
