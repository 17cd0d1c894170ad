#include "charts/ChartView.h"

#include <QMouseEvent>
#include <QPainter>

namespace corvel {

ChartView::ChartView(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    AccessibleParts::install();
}

ChartView::~ChartView() = default;

void ChartView::setPainter(std::unique_ptr<ChartPainter> painter)
{
    m_painter = std::move(painter);
    if (m_painter) {
        m_painter->layout(QRectF(rect()));
        setObjectName(m_painter->accessibleIdentifier());
        setAccessibleName(m_painter->accessibleName());
    } else {
        setObjectName({});
        setAccessibleName({});
    }
    m_parts.reset();
    update();
}

void ChartView::setHover(const ChartHover& hover)
{
    if (!m_painter || m_painter->input().hover == hover) {
        return;
    }
    m_painter->setHover(hover);
    m_parts.reset();
    update();
}

void ChartView::hovered(const ChartHover& hover)
{
    if (!m_painter || m_painter->input().hover == hover) {
        return;
    }
    setHover(hover);
    if (m_onHover) {
        m_onHover(hover);
    }
}

void ChartView::paintEvent(QPaintEvent*)
{
    if (!m_painter) {
        return;
    }
    QPainter painter(this);
    m_painter->paint(painter);
}

void ChartView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_painter) {
        m_painter->layout(QRectF(rect()));
    }
    m_parts.reset();
}

void ChartView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_painter) {
        hovered(m_painter->hoverAt(event->position()));
    }
    QWidget::mouseMoveEvent(event);
}

void ChartView::leaveEvent(QEvent* event)
{
    if (m_painter) {
        hovered(m_painter->hoverLeft());
    }
    QWidget::leaveEvent(event);
}

const std::vector<AccessiblePart>& ChartView::parts() const
{
    if (!m_parts) {
        m_parts = m_painter ? accessibleList(m_painter->accessibleParts()) : std::vector<AccessiblePart>{};
    }
    return *m_parts;
}

int ChartView::accessiblePartCount() const
{
    return static_cast<int>(parts().size());
}

AccessiblePart ChartView::accessiblePart(int index) const
{
    return parts().at(static_cast<std::size_t>(index));
}

} // namespace corvel
