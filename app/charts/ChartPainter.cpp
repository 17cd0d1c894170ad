#include "charts/ChartPainter.h"

#include <QPainter>

namespace corvel {

void ChartPainter::paint(QPainter& painter) const
{
    if (m_rect.isEmpty()) {
        return;
    }
    painter.save();
    // Labels reach past the plot (reference numbers above it, axis texts beside it): whatever the
    // chart draws stays inside its own rectangle, on screen and on the share card.
    painter.setClipRect(m_rect, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    draw(painter);
    painter.restore();
}

} // namespace corvel
