#include "charts/ChartView.h"

#include <QMouseEvent>
#include <QPainter>

#include <typeinfo>
#include <utility>

namespace corvel {

ChartView::ChartView(Motion motion, QWidget* parent)
    : QWidget(parent)
    , m_motion(new ChartMotion(
          std::move(motion), [this] { update(); }, this))
{
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    AccessibleParts::install();
}

ChartView::~ChartView() = default;

void ChartView::setPainter(std::unique_ptr<ChartPainter> painter, bool moving)
{
    std::vector<ChartMark> drawn = moving && m_painter ? drawnMarks() : std::vector<ChartMark>{};
    std::unique_ptr<ChartPainter> previous = std::exchange(m_painter, std::move(painter));
    if (m_painter) {
        m_painter->layout(QRectF(rect()));
        setObjectName(m_painter->accessibleIdentifier());
        setAccessibleName(m_painter->accessibleName());
    } else {
        setObjectName({});
        setAccessibleName({});
    }
    m_parts.reset();
    if (!moving || !previous || !m_painter) {
        m_motion->stop();
    } else if (typeid(*previous) == typeid(*m_painter)) {
        m_motion->start(std::move(drawn), m_painter->marks());
    } else {
        m_motion->fade(std::move(previous));
    }
    update();
}

std::vector<ChartMark> ChartView::drawnMarks() const
{
    if (m_motion->movesMarks()) {
        return m_motion->marks();
    }
    return m_painter ? m_painter->marks() : std::vector<ChartMark>{};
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
    if (m_motion->movesMarks()) {
        m_painter->paint(painter, m_motion->marks());
        return;
    }
    if (const ChartPainter* leaving = m_motion->leaving()) {
        painter.setOpacity(1 - m_motion->progress());
        leaving->paint(painter);
        painter.setOpacity(m_motion->progress());
    }
    m_painter->paint(painter);
}

void ChartView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_painter) {
        m_painter->layout(QRectF(rect()));
        // A move under way goes on to where the chart now lies.
        m_motion->retarget(m_painter->marks(), QRectF(rect()));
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
