#include "charts/ChartPainter.h"

#include <QPainter>

#include <cmath>

namespace corvel {

namespace {

void appendParts(const std::vector<ChartPart>& parts, std::vector<AccessiblePart>& list)
{
    for (const ChartPart& part : parts) {
        AccessiblePart listed;
        listed.role = part.role;
        listed.name = part.name;
        listed.rect = part.rect.toAlignedRect();
        listed.selected = part.selected;
        list.push_back(std::move(listed));
        appendParts(part.children, list);
    }
}

} // namespace

std::vector<AccessiblePart> accessibleList(const std::vector<ChartPart>& parts)
{
    std::vector<AccessiblePart> list;
    appendParts(parts, list);
    return list;
}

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

void ChartPainter::drawMarks(QPainter& painter, double opacity, const std::function<void(QPainter&)>& marks) const
{
    painter.save();
    painter.setOpacity(opacity);
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxTranslate) {
        marks(painter);
        painter.restore();
        return;
    }
    // The picture starts on a whole device pixel, so that it lines up with marks drawn directly.
    const QPointF corner = device.map(m_rect.topLeft());
    const QPointF origin
        = m_rect.topLeft() - QPointF(corner.x() - std::floor(corner.x()), corner.y() - std::floor(corner.y()));
    if (m_marks.isNull() || origin != m_marksOrigin) {
        m_marks = QImage(static_cast<int>(std::ceil(m_rect.width())) + 1,
            static_cast<int>(std::ceil(m_rect.height())) + 1, QImage::Format_ARGB32_Premultiplied);
        m_marks.fill(Qt::transparent);
        QPainter onPicture(&m_marks);
        onPicture.setRenderHint(QPainter::Antialiasing);
        onPicture.setRenderHint(QPainter::TextAntialiasing);
        onPicture.translate(-origin);
        onPicture.setClipRect(m_rect);
        marks(onPicture);
        m_marksOrigin = origin;
    }
    painter.drawImage(origin, m_marks);
    painter.restore();
}

} // namespace corvel
