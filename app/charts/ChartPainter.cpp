#include "charts/ChartPainter.h"

#include <QPainter>

#include <algorithm>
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

const std::vector<ChartMark>& ChartPainter::marks() const
{
    if (!m_marks) {
        m_marks = marksOf(scene());
    }
    return *m_marks;
}

void ChartPainter::paint(QPainter& painter) const
{
    paint(painter, marks());
}

void ChartPainter::paint(QPainter& painter, const std::vector<ChartMark>& marks) const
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
    drawUnder(painter);
    paintMarks(painter, marks, dims(marks), m_marks && &marks == &*m_marks);
    drawOver(painter);
    painter.restore();
}

bool ChartPainter::dims(const std::vector<ChartMark>& marks) const
{
    return std::any_of(marks.begin(), marks.end(), [this](const ChartMark& mark) { return !isLit(mark); });
}

void ChartPainter::paintMarks(QPainter& painter, const std::vector<ChartMark>& marks, bool dim, bool laidOut) const
{
    auto drawAll = [this, &marks](QPainter& onto) {
        for (const ChartMark& mark : marks) {
            mark.draw(onto);
        }
        drawRowTexts(onto, false);
    };
    painter.save();
    painter.setOpacity(painter.opacity() * (dim ? dimmed : 1.0));
    // Where the painter only moves what it draws, as on screen, the laid-out marks are drawn once into
    // a picture that every later paint copies: hovering then costs one copy and the few lit marks
    // drawn over it. A frame of a move draws its marks once, as they come.
    const QTransform device = painter.deviceTransform();
    if (!laidOut || device.type() > QTransform::TxTranslate) {
        drawAll(painter);
    } else {
        // The picture starts on a whole device pixel, so that it lines up with marks drawn directly.
        const QPointF corner = device.map(m_rect.topLeft());
        const QPointF origin
            = m_rect.topLeft() - QPointF(corner.x() - std::floor(corner.x()), corner.y() - std::floor(corner.y()));
        if (m_picture.isNull() || origin != m_pictureOrigin) {
            m_picture = QImage(static_cast<int>(std::ceil(m_rect.width())) + 1,
                static_cast<int>(std::ceil(m_rect.height())) + 1, QImage::Format_ARGB32_Premultiplied);
            m_picture.fill(Qt::transparent);
            QPainter onPicture(&m_picture);
            onPicture.setRenderHint(QPainter::Antialiasing);
            onPicture.setRenderHint(QPainter::TextAntialiasing);
            onPicture.translate(-origin);
            onPicture.setClipRect(m_rect);
            drawAll(onPicture);
            m_pictureOrigin = origin;
        }
        painter.drawImage(origin, m_picture);
    }
    painter.restore();
    if (!dim) {
        return;
    }
    for (const ChartMark& mark : marks) {
        if (isLit(mark)) {
            mark.draw(painter);
        }
    }
    drawRowTexts(painter, true);
}

} // namespace corvel
