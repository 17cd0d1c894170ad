/*
 * Draws one petal shape eight times around the centre, then the disc, all scaled from the
 * rectangle's width alone.
 */
#include "appearance/CorvelMarkPainter.h"

#include <QPainter>
#include <QPainterPath>

#include "appearance/Palette.h"

namespace corvel::CorvelMarkPainter {

void paint(QPainter& painter, const QRectF& rect, const QColor& accent)
{
    // The mark is 600 units across; one unit at this width.
    const double u = 11 * rect.width() / 24 / 300;
    const QPointF centre = rect.center();
    QPainterPath petal;
    // The petal reaches from 300 to 100 units above the origin, clear of the disc's radius of 76.
    petal.addEllipse(QRectF(-54 * u, -300 * u, 108 * u, 200 * u));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    for (int i = 0; i < 8; ++i) {
        // Restored after each petal, so the turns do not add up.
        painter.save();
        painter.translate(centre);
        painter.rotate(i * 45.0);
        painter.drawPath(petal);
        painter.restore();
    }
    painter.setBrush(Palette::text);
    painter.drawEllipse(centre, 76 * u, 76 * u);
    painter.restore();
}

} // namespace corvel::CorvelMarkPainter
